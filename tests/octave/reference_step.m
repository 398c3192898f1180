% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function outputs = reference_step(ctx, op, mode, j, inputs)
%REFERENCE_STEP  The numeric step OP ('fwd1', 'fwd2', 'inv1' or 'inv2') at the
%   scale J on the matrices INPUTS (a cell, in the plug-in's input order),
%   computed by the reference program of this suite: MODE 'oracle' is the
%   literal reference of the C++ tests, 'step' the production step. Returns
%   the outputs in a cell, in the plug-in's output order. A 1D step takes the
%   signal as a 1-by-N row and returns 1-by-N rows.
  counts = struct('fwd1', 2, 'fwd2', 3, 'inv1', 1, 'inv2', 1);
  nout = counts.(op);
  [M, N] = size(inputs{1});
  if any(strcmp(op, {'fwd1', 'inv1'}))
    assert(M == 1, 'reference_step: a 1D step takes a row');
  end
  files = {};
  for k = 1:numel(inputs)
    files{end + 1} = write_doubles(ctx, sprintf('in%d.bin', k), inputs{k}); %#ok<AGROW>
  end
  for k = 1:nout
    files{end + 1} = fullfile(ctx.scratch, sprintf('out%d.bin', k)); %#ok<AGROW>
    if exist(files{end}, 'file')
      delete(files{end});
    end
  end
  command = sprintf('"%s" %s %s %d %d %d%s', ctx.reference, op, mode, j, M, N, sprintf(' "%s"', files{:}));
  [status, text] = system(command);
  if status ~= 0
    error('reference_step:failed', 'reference program failed (%d): %s\n%s', status, command, text);
  end
  outputs = cell(1, nout);
  for k = 1:nout
    fid = fopen(files{numel(inputs) + k}, 'r');
    data = fread(fid, Inf, 'double');
    fclose(fid);
    outputs{k} = reshape(data, M, N);
  end
end

function path = write_doubles(ctx, name, data)
  path = fullfile(ctx.scratch, name);
  fid = fopen(path, 'w');
  fwrite(fid, data, 'double');
  fclose(fid);
end
