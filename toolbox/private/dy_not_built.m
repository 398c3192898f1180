% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_not_built(name, err, chain)
%DY_NOT_BUILT  Refuses a call of a compiled function that is not built, saying how to build it.
%   DY_NOT_BUILT(NAME) raises NAME:notBuilt. The help file NAME.m of a
%   plug-in calls it: the host runs that M-file only where no compiled NAME
%   sits beside it (a native entry point or MEX file of the same name in
%   the same folder goes first), so a built plug-in never reaches it.
%   DY_NOT_BUILT(NAME, ERR, CHAIN) takes the error ERR that a call of the
%   compiled chain CHAIN raised in the M-file NAME: when ERR says that CHAIN
%   is undefined (a toolbox folder without its compiled files), it raises
%   NAME:notBuilt; any other error is raised again as it was.
  if nargin == 3
    undefined = any(strcmp(err.identifier, {'Octave:undefined-function', 'MATLAB:UndefinedFunction'})) && ...
                ~isempty(strfind(err.message, chain));
    if ~undefined
      rethrow(err);
    end
    error([name ':notBuilt'], ['%s is not built (its compiled part private/%s is missing): run build_plugins ' ...
           '(or install the dywave package)'], name, chain);
  end
  error([name ':notBuilt'], '%s is not built: run build_plugins (or install the dywave package)', name);
end
