% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function varargout = dy_along_dim(fn, inputs, k, pageCounts, outputClass)
%DY_ALONG_DIM  A tool over one signal applied to every vector along a dimension.
%   [OUT1, OUT2, ...] = dy_along_dim(FN, INPUTS, K, PAGECOUNTS, OUTPUTCLASS)
%   calls [o1, o2, ...] = FN(v1, v2, ...) once per vector along dimension K,
%   v1 the vector of INPUTS{1} as a column (a 1-by-1 one for a length of 1)
%   and, for a further input of size(INPUTS{1})-by-J, its J columns there
%   (for a length of 1 as a J-by-1 row of pages, as the tool's row form
%   takes them). Output o is size(INPUTS{1}) when PAGECOUNTS(o) is empty,
%   size(INPUTS{1})-by-PAGECOUNTS(o) otherwise (a count of [] for the
%   first), and for PAGECOUNTS(o) = 'each' a 1-by-R array of the
%   vectors' own o (R vectors, in the order of the other dimensions, as
%   INFO structs are gathered); with no vectors at all (an empty INPUTS{1}) the outputs are
%   zeros of OUTPUTCLASS of those sizes. Each vector's results are FN's,
%   bit for bit.
  X = inputs{1};
  dims = size(X);
  dims(end + 1:k) = 1;
  count = numel(dims);
  order = [k, setdiff(1:count, k)];
  L = dims(k);
  R = prod(dims(order(2:end)));
  columns = cell(1, numel(inputs));
  columns{1} = reshape(permute(X, order), L, R);
  for i = 2:numel(inputs)
    J = size(inputs{i}, count + 1);
    columns{i} = reshape(permute(inputs{i}, [order, count + 1]), L, R, J);
  end
  nout = max(nargout, 1);
  gathered = cell(1, nout);
  for o = 1:nout
    if ischar(pageCounts{o})
      gathered{o} = cell(1, R * (L > 0));
    else
      gathered{o} = zeros(L, R, max([pageCounts{o}, 1]), outputClass);
    end
  end
  outs = cell(1, nout);
  args = cell(1, numel(inputs));
  for r = 1:R * (L > 0)
    args{1} = columns{1}(:, r);
    for i = 2:numel(inputs)
      args{i} = reshape(columns{i}(:, r, :), L, []);
      if L == 1
        args{i} = args{i}.';
      end
    end
    [outs{:}] = fn(args{:});
    for o = 1:nout
      if ischar(pageCounts{o})
        gathered{o}{r} = outs{o};
        continue;
      end
      if isequal(pageCounts{o}, 0)
        continue;
      end
      if r == 1 && ~strcmp(class(outs{o}), outputClass)
        gathered{o} = cast(gathered{o}, class(outs{o}));
      end
      gathered{o}(:, r, :) = reshape(outs{o}, L, 1, []);
    end
  end
  varargout = cell(1, nout);
  for o = 1:nout
    if ischar(pageCounts{o})
      varargout{o} = [gathered{o}{:}];
    elseif isempty(pageCounts{o})
      varargout{o} = ipermute(reshape(gathered{o}, dims(order)), order);
    else
      varargout{o} = ipermute(reshape(gathered{o}(:, :, 1:pageCounts{o}), [dims(order), pageCounts{o}]), ...
                              [order, count + 1]);
    end
  end
end
