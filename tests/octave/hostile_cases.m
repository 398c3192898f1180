% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function cases = hostile_cases(rows)
%HOSTILE_CASES  The hostile calls of the entry points in ROWS (a struct
%   array as HOSTILE_ENTRY_POINTS gives it): wrong counts of outputs and of
%   inputs, then every input in turn spoiled the ways its kind can be (other
%   classes, shapes, sizes that no longer match the other planes, scales and
%   whole numbers out of range, NaN and Inf). Returns a cell of structs with
%   the fields
%     name, form  the row's entry point and form
%     what        the spoiled call, in words
%     nout, args  the call: NOUT outputs (0: as a statement) of NAME(ARGS{:})
%     refuse      whether every entry point must refuse it (a wrong count,
%                 an input of a class or range that none serves); the other
%                 calls may be served or refused, but not otherwise ended
  cases = {};
  for r = 1:numel(rows)
    row = rows(r);
    nin = numel(row.inputs);
    nout = max(row.nouts);
    for k = setdiff(0:nout + 1, row.nouts)
      cases{end + 1} = make(row, sprintf('%d outputs', k), k, row.inputs, true); %#ok<AGROW>
    end
    forms = rows(strcmp({rows.name}, row.name));
    counts = cellfun(@numel, {forms.inputs});
    for k = setdiff(0:nin + 1, counts)
      args = [row.inputs(1:min(k, nin)), num2cell(ones(1, k - min(k, nin)))];
      cases{end + 1} = make(row, sprintf('%d inputs', k), nout, args, true); %#ok<AGROW>
    end
    for k = 1:nin
      [values, refuse, labels] = spoiled(row.kinds{k}, row.inputs{k});
      for v = 1:numel(values)
        args = row.inputs;
        args{k} = values{v};
        cases{end + 1} = make(row, sprintf('input %d (%s): %s', k, row.kinds{k}, labels{v}), nout, args, ...
                              refuse(v)); %#ok<AGROW>
      end
    end
  end
end

function c = make(row, what, nout, args, refuse)
  c = struct('name', row.name, 'form', row.form, 'what', what, 'nout', nout, 'args', {args}, 'refuse', refuse);
end

% The ways an input of KIND, served as V, is spoiled: the values, whether
% every entry point must refuse each, and a label for each.
function [values, refuse, labels] = spoiled(kind, v)
  table = {};  % value, must refuse, label
  switch kind
    case {'plane', 'pages'}
      table = {
        single(v),            true,  'single'
        int32(v),             true,  'int32'
        uint8(abs(v)),        true,  'uint8'
        v ~= 0,               true,  'logical'
        char(65 + mod(round(abs(v)), 26)), true, 'char'
        {v},                  true,  'cell'
        struct('v', v),       true,  'struct'
        @sin,                 true,  'function handle'
        sparse(v(:, :, 1)),   true,  'sparse'
        complex(v, 1),        false, 'complex'
        cat(4, v, v),         false, 'four dimensions'
        cat(3, v, v),         false, 'three dimensions'
        [],                   false, 'empty'
        zeros(0, size(v, 2)), false, 'no rows'
        zeros(size(v, 1), 0), false, 'no columns'
        zeros(2^31, 0),       false, '2^31 rows, no columns'
        zeros(0, 2^31),       false, 'no rows, 2^31 columns'
        v(1:end - 1, :, :),   false, 'a row fewer than the other inputs'
        v(:, 1:end - 1, :),   false, 'a column fewer than the other inputs'
        [v; v],               false, 'twice the rows'
        permute(v, [2 1 3]),  false, 'transposed'
        v(1),                 false, 'a scalar'
        NaN(size(v)),         false, 'all NaN'
        Inf(size(v)),         false, 'all Inf'
        -realmax * ones(size(v)), false, 'all -realmax'
      };
    case 'scale'
      table = {
        NaN,           true,  'NaN'
        -NaN,          true,  '-NaN'
        Inf,           true,  'Inf'
        31,            true,  '31'
        2^31,          true,  '2^31'
        1e10,          true,  '1e10'
        [1 2],         true,  '[1 2]'
        [],            true,  'empty'
        'a',           true,  'char'
        true,          true,  'logical'
        1i,            true,  'complex'
        {1},           true,  'cell'
        struct('v', 1), true, 'struct'
        @sin,          true,  'function handle'
        single(NaN),   true,  'single NaN'
        sparse(1),     true,  'sparse'
        zeros(1, 1, 2), true, 'three dimensions'
        -Inf,          false, '-Inf'
        -1e300,        false, '-1e300'
        -1,            false, '-1'
        30.99,         false, '30.99'
        0.5,           false, '0.5'
        int8(-3),      false, 'int8 -3'
        single(2),     false, 'single 2'
      };
    case 'count'
      table = {
        NaN,           true,  'NaN'
        Inf,           true,  'Inf'
        -1,            true,  '-1'
        32,            true,  '32'
        1.5,           true,  '1.5'
        2^31,          true,  '2^31'
        [1 2],         true,  '[1 2]'
        [],            true,  'empty'
        'a',           true,  'char'
        true,          true,  'logical'
        1i,            true,  'complex'
        sparse(1),     true,  'sparse'
        single(2),     true,  'single'
        int8(2),       true,  'int8'
        {1},           true,  'cell'
        struct('v', 1), true, 'struct'
        @sin,          true,  'function handle'
        0,             false, '0'
        31,            false, '31'
      };
    case 'vector'
      table = {
        v(1:end - 1),  true,  'an element fewer'
        [v 1],         true,  'an element more'
        v + 0.5,       true,  'not whole'
        zeros(size(v)), true, 'zeros'
        -v,            true,  'negative'
        NaN(size(v)),  true,  'NaN'
        Inf(size(v)),  true,  'Inf'
        v * 2^31,      true,  'beyond 2^31 - 1'
        single(v),     true,  'single'
        int32(v),      true,  'int32'
        char(v + 48),  true,  'char'
        {v},           true,  'cell'
        sparse(v),     true,  'sparse'
        complex(v, 1), true,  'complex'
        [],            true,  'empty'
        @sin,          true,  'function handle'
        v',            false, 'a column'
        v * 1000,      false, 'a thousand times larger'
      };
    case 'numbers'
      % A row of doubles whose values only the entry point can judge.
      table = {
        single(v),     true,  'single'
        int32(v),      true,  'int32'
        v ~= 0,        true,  'logical'
        char(65 + mod(round(abs(v)), 26)), true, 'char'
        {v},           true,  'cell'
        struct('v', v), true, 'struct'
        @sin,          true,  'function handle'
        sparse(v),     false, 'sparse'
        complex(v, 1), false, 'complex'
        v(1:end - 1),  false, 'an element fewer'
        [v v(end)],    false, 'an element more'
        v',            false, 'a column'
        [],            false, 'empty'
        zeros(size(v)), false, 'zeros'
        -v - 1,        false, 'negative'
        NaN(size(v)),  false, 'NaN'
        Inf(size(v)),  false, 'Inf'
        v * 1e300,     false, 'huge'
        cat(3, v, v),  false, 'three dimensions'
      };
    case 'settings'
      % A struct of named settings: other classes and shapes, a field
      % missing or unknown (every one refused), and each field spoiled the
      % ways a row of numbers is (the entry point judges those).
      table = {
        [3 6 4.5],                  true, 'a row of doubles'
        {v},                        true, 'cell'
        'settings',                 true, 'char'
        @sin,                       true, 'function handle'
        [v, v],                     true, 'a 1-by-2 struct'
        setfield(v, 'Unknown', 1),  true, 'an unknown field'
      };
      names = fieldnames(v)';
      for name = names
        x = v.(name{1});
        table(end + 1, :) = {rmfield(v, name{1}), true, ['without ' name{1}]}; %#ok<AGROW>
        spoilt = {single(x), 'single'; NaN(size(x)), 'NaN'; Inf(size(x)), 'Inf'; -x - 1, 'negative'
                  x * 1e300, 'huge'; [], 'empty'; complex(x, 1), 'complex'; sparse(x), 'sparse'; [x x], 'longer'};
        for k = 1:size(spoilt, 1)
          table(end + 1, :) = {setfield(v, name{1}, spoilt{k, 1}), false, [name{1} ' ' spoilt{k, 2}]}; %#ok<AGROW>
        end
      end
    otherwise
      error('hostile_cases:badKind', 'no spoiled values for an input of kind %s', kind);
  end
  values = table(:, 1)';
  refuse = [table{:, 2}];
  labels = table(:, 3)';
end
