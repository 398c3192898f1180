% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_counts(ctx)
% Every count message of each plug-in: a wrong count of outputs (tested
% first, so it wins when both counts are wrong), then a wrong count of
% inputs. Octave puts "NAME: " before the plug-in's text; the rest must be
% the text exactly. After each refusal the plug-in still serves a good call.
  X = reshape(1:48, 6, 8);
  plugins = {
    % name     outputs inputs  good inputs         output message, input message
    'dyfwd1',  2,      {X(1, :), 0},               'program requires two output arguments [LOWPASS DETAIL].', ...
                                                   'program requires two input arguments [ARRAY_IN SCALE]'
    'dyfwd2',  3,      {X, 0},                     'dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL].', ...
                                                   'dyfwd2 requires two input arguments [ARRAY_IN SCALE]'
    'dyinv2',  1,      {X, X, X, 0},               'dyinv2 requires one  output argument [ARRAY_OUT].', ...
                                                   'dyinv2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]'
    'dyinv1',  1,      {X(1, :), X(2, :), 0},      'dyinv1 requires one output argument [ARRAY_OUT].', ...
                                                   'dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]'
  };
  check_rows(ctx, plugins(:, 1), 'plugins_counts');
  for p = 1:size(plugins, 1)
    [name, nout, good, outMessage, inMessage] = plugins{p, :};
    fn = str2func(name);
    nin = numel(good);
    args = @(count) [good(1:min(count, nin)), num2cell(ones(1, count - min(count, nin)))];
    cases = {};  % outputs, inputs, expected message
    for k = setdiff(0:nout + 1, nout)
      cases(end + 1, :) = {k, nin, outMessage}; %#ok<AGROW>
    end
    for k = setdiff(0:nin + 1, nin)
      cases(end + 1, :) = {nout, k, inMessage}; %#ok<AGROW>
    end
    cases(end + 1, :) = {nout - 1, nin - 1, outMessage};
    cases(end + 1, :) = {nout + 1, nin + 1, outMessage};
    for c = 1:size(cases, 1)
      [k, m, message] = cases{c, :};
      check_error(fn, k, args(m), [], [name ': ' message], '%s with %d outputs and %d inputs', name, k, m);
      out = call_plugin(fn, nout, good);
      check_true(isequal(size(out{1}), size(good{1})), '%s serves a good call after a refusal', name);
    end
  end
end
