function S = dy_box_mean(A, half)
%DY_BOX_MEAN  Mean of A over the box of side 2*HALF+1 centred on each
%   element, taken over the part of the box inside A (so the borders are
%   means of fewer elements). A row vector is averaged along its length, a
%   matrix along both axes. Running sums make the cost independent of HALF.
  S = along_rows(A, half);
  if ~isrow(A)
    S = along_rows(S.', half).';
  end
end

function S = along_rows(A, half)
  [M, N] = size(A);
  C = cumsum(A, 2);
  if N < 2 * half + 2
    last = min((1:N) + half, N);
    first = (1:N) - half - 1;
    S = C(:, last);
    S(:, first >= 1) = S(:, first >= 1) - C(:, first(first >= 1));
    S = S ./ (last - max(first, 0));
    return;
  end
  S = zeros(M, N);
  S(:, 1:half+1) = C(:, half+1:2*half+1) ./ (half+1:2*half+1);
  S(:, half+2:N-half) = (C(:, 2*half+2:N) - C(:, 1:N-2*half-1)) / (2 * half + 1);
  S(:, N-half+1:N) = (C(:, N) - C(:, N-2*half:N-half-1)) ./ (2*half:-1:half+1);
end
