% One job of tools/dycascade2nc-ssh: one file of a list through dycascade2nc
% on the machine that runs this script, started as
%
%   octave-cli --no-gui --no-history --quiet TOOLBOX/private/dycascade2nc_ssh_job.m ...
%              J INPUT OUTPUT [NAME VALUE]...
%
% Every argument arrives as data through argv (Octave hands the words after
% a script file to argv as they are, a leading '-' included): no name is
% ever part of code. NAME is one of Variable (VALUE the variable's name),
% TileSize (VALUE "TM,TN") and Overwrite (VALUE "true" or "false"). The
% toolbox is the folder above this script's. Exit status 0 when OUTPUT was
% written; else 1, after a line on standard error that names the file.
status = 1;
args = argv();
try
  addpath(fileparts(fileparts(mfilename('fullpath'))));
  if numel(args) < 3 || mod(numel(args) - 3, 2) ~= 0
    error('dycascade2nc:badInput', ['dycascade2nc_ssh_job requires J INPUT OUTPUT and name/value pairs, ' ...
                                    'got %d arguments'], numel(args));
  end
  options = {'Quiet', true};
  for k = 4:2:numel(args)
    value = args{k + 1};
    switch args{k}
      case 'Variable'
        options(end + 1:end + 2) = {'Variable', value};
      case 'TileSize'
        options(end + 1:end + 2) = {'TileSize', str2double(strsplit(value, ','))};
      case 'Overwrite'
        if ~any(strcmp(value, {'true', 'false'}))
          error('dycascade2nc:badInput', 'dycascade2nc_ssh_job requires Overwrite true or false');
        end
        options(end + 1:end + 2) = {'Overwrite', strcmp(value, 'true')};
      otherwise
        error('dycascade2nc:badInput', 'dycascade2nc_ssh_job takes no option %s', args{k});
    end
  end
  dycascade2nc(args{2}, str2double(args{1}), args{3}, options{:});
  status = 0;
catch err
  if numel(args) >= 2
    file = args{2};
  else
    file = '(no file)';
  end
  fprintf(stderr, 'dycascade2nc-ssh: %s failed on %s: %s\n', file, gethostname(), err.message);
end
exit(status);

% SPDX-License-Identifier: BSD-3-Clause
