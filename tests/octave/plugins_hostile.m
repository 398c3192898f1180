% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_hostile(ctx)
% One hostile-input table for every compiled entry point: the rows of
% hostile_entry_points (every plug-in of plugins.tsv and every compiled
% function of the toolbox folder has one, SUITE own rows included) spoiled by hostile_cases (wrong counts, classes, shapes,
% scales, planes of mismatched sizes). Each call either is served, with
% real double outputs, or ends in a clear error of the entry point's own:
% an identifier NAME:reason (none for a count message) and a text that,
% after Octave's "NAME: ", begins with NAME or with "program". The calls
% that no entry point may serve are refused. After every call the entry
% point serves its good call with the same bits as before: Octave and the
% plug-in are alive and unharmed.
  rows = hostile_entry_points();
  % Every plug-in of the table, and every compiled function in the toolbox
  % folder (a native Octave entry point as well as a MEX file).
  compiled = [dir(fullfile(ctx.toolbox, '*.mex')); dir(fullfile(ctx.toolbox, '*.oct'))];
  [~, compiledNames] = cellfun(@fileparts, {compiled.name}, 'UniformOutput', false);
  check_rows(struct('plugins', {unique([ctx.entryPoints(:)', compiledNames])}), unique({rows.name}), ...
             'hostile_entry_points');

  good = cell(1, numel(rows));
  for r = 1:numel(rows)
    good{r} = call_plugin(str2func(rows(r).name), max(rows(r).nouts), rows(r).inputs);
  end
  cases = hostile_cases(rows);
  served = 0;
  for k = 1:numel(cases)
    c = cases{k};
    what = sprintf('%s (%s) with %s', c.name, c.form, c.what);
    fn = str2func(c.name);
    try
      out = call_plugin(fn, c.nout, c.args);
      failed = false;
    catch err
      failed = true;
    end
    if failed
      check_true(is_own_error(err, c.name), '%s: an error that is not %s''s own: "%s" (%s)', what, c.name, ...
                 err.message, err.identifier);
    else
      served = served + 1;
      check_true(~c.refuse, '%s: served, want a refusal', what);
      check_true(all(cellfun(@(o) isa(o, 'double') && isreal(o) && ~issparse(o), out)), ...
                 '%s: served with outputs that are not real full doubles', what);
    end
    r = find(strcmp({rows.name}, c.name) & strcmp({rows.form}, c.form), 1);
    again = call_plugin(fn, max(rows(r).nouts), rows(r).inputs);
    for o = 1:numel(again)
      check_bits(again{o}, good{r}{o}, '%s (%s) output %d after a call with %s', c.name, c.form, o, c.what);
    end
  end
  printf('    %d hostile calls of %d entry points: %d served, %d refused\n', numel(cases), ...
         numel(unique({rows.name})), served, numel(cases) - served);
end

function own = is_own_error(err, name)
  prefix = [name ': '];
  own = strncmp(err.message, prefix, numel(prefix));
  if own
    text = err.message(numel(prefix) + 1:end);
    own = strncmp(text, [name ' '], numel(name) + 1) || strncmp(text, 'program ', 8);
  end
  own = own && (isempty(err.identifier) || strncmp(err.identifier, [name ':'], numel(name) + 1));
end
