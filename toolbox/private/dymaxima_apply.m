function out = dymaxima_apply(op, in, where, mode, smooth)
% mode 'forward': in is the input X; out is a cell of the measurements,
%   out{j+1} = [GX(where{j+1}); GY(where{j+1})] for every scale (GX alone
%   for a signal), and out{J+1} the LOWPASS of the last scale. With
%   smooth > 0, out{J+1+j+1} also holds sqrt(smooth) times every detail
%   plane of scale j and 2^j times its differences between neighbours:
%   the Sobolev norm that the published method keeps small between maxima.
% mode 'adjoint': in is such a cell; out is the adjoint map applied to it.
  if nargin < 5, smooth = 0; end
  J = numel(op);
  w = sqrt(smooth);
  switch mode
    case 'forward'
      out = cell(1, J + 1 + J * (smooth > 0));
      L = in;
      signal = size(L, 1) == 1;
      for j = 1:J
        GX = op(j).rowsGX * L * op(j).colsGX;
        if signal
          out{j} = reshape(GX(where{j}), [], 1);
          planes = {GX};
        else
          GY = op(j).rowsGY * L * op(j).colsGY;
          out{j} = [reshape(GX(where{j}), [], 1); reshape(GY(where{j}), [], 1)];
          planes = {GX, GY};
        end
        if smooth > 0
          parts = {};
          for k = 1:numel(planes)
            P = planes{k};
            parts{end + 1} = w * P(:);
            parts{end + 1} = reshape(w * 2 ^ (j - 1) * diff(P, 1, 2), [], 1);
            if ~signal
              parts{end + 1} = reshape(w * 2 ^ (j - 1) * diff(P, 1, 1), [], 1);
            end
          end
          out{J + 1 + j} = vertcat(parts{:});
        end
        L = op(j).rowsL * L * op(j).colsL;
      end
      out{J + 1} = L;
    case 'adjoint'
      L = in{J + 1};
      sz = size(L);
      signal = sz(1) == 1;
      count = prod(sz);
      for j = J:-1:1
        n = numel(where{j});
        GX = zeros(sz); GY = zeros(sz);
        GX(where{j}) = in{j}(1:n);
        if ~signal, GY(where{j}) = in{j}(n + 1:end); end
        if smooth > 0
          v = in{J + 1 + j};
          at = 0;
          planes = {GX, GY};
          for k = 1:1 + ~signal
            P = reshape(v(at + 1:at + count), sz) * w;
            at = at + count;
            m = sz(1) * (sz(2) - 1);
            P = P + w * 2 ^ (j - 1) * diffAdjoint(reshape(v(at + 1:at + m), sz(1), sz(2) - 1), 2);
            at = at + m;
            if ~signal
              m = (sz(1) - 1) * sz(2);
              P = P + w * 2 ^ (j - 1) * diffAdjoint(reshape(v(at + 1:at + m), sz(1) - 1, sz(2)), 1);
              at = at + m;
            end
            planes{k} = planes{k} + P;
          end
          [GX, GY] = deal(planes{:});
        end
        L = op(j).rowsL.' * L * op(j).colsL.' + op(j).rowsGX.' * GX * op(j).colsGX.';
        if ~signal
          L = L + op(j).rowsGY.' * GY * op(j).colsGY.';
        end
      end
      out = L;
  end
end

function P = diffAdjoint(D, dim)
  % adjoint of diff(P, 1, dim)
  if dim == 2
    P = [-D(:, 1), D(:, 1:end-1) - D(:, 2:end), D(:, end)];
  else
    P = [-D(1, :); D(1:end-1, :) - D(2:end, :); D(end, :)];
  end
end
