function S = dy_box_mean(A, half)
%DY_BOX_MEAN  Mean of A over the box of side 2*HALF+1 centred on each
%   element, taken over the part of the box inside A (so the borders are
%   means of fewer elements). A row vector is averaged along its length, a
%   matrix along both axes. Running sums make the cost independent of HALF;
%   each axis is summed in place, since transposing costs more here.
  S = box_sum(A, half, 2);
  if isrow(A)
    S = S ./ window_count(size(A, 2), half);
  else
    S = box_sum(S, half, 1);
    S = S ./ (window_count(size(A, 1), half).' * window_count(size(A, 2), half));
  end
end

function S = box_sum(A, half, dim)
% The sums over the window along the dimension DIM.
  N = size(A, dim);
  C = cumsum(A, dim);
  if N >= 2 * half + 2
    % The windows that reach the first element, those inside, those that
    % reach the last; each a whole run.
    if dim == 2
      S = [C(:, half+1:2*half+1), C(:, 2*half+2:N) - C(:, 1:N-2*half-1), C(:, N) - C(:, N-2*half:N-half-1)];
    else
      S = [C(half+1:2*half+1, :); C(2*half+2:N, :) - C(1:N-2*half-1, :); C(N, :) - C(N-2*half:N-half-1, :)];
    end
    return;
  end
  last = min((1:N) + half, N);
  first = (1:N) - half - 1;   % the window runs over first+1 .. last
  inside = first >= 1;
  if dim == 2
    S = C(:, last);
    S(:, inside) = S(:, inside) - C(:, first(inside));
  else
    S = C(last, :);
    S(inside, :) = S(inside, :) - C(first(inside), :);
  end
end

function count = window_count(N, half)
  count = min((1:N) + half, N) - max((1:N) - half - 1, 0);
end
