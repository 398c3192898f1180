% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_maxima_check(R, kind, caller)
% Refuses, naming the field, a maxima structure that DYMAXIMA1/2 did not make
% or that has been damaged since.
  bad = @(field, what) error([caller ':badMaxima'], '%s: field ''%s'' of R %s', caller, field, what);
  if ~isstruct(R) || ~isscalar(R)
    error([caller ':badMaxima'], '%s: R must be the struct that %s returns', caller, kind);
  end
  if kind(end) == '2'
    need = {'kind', 'size', 'J', 'lowpass', 'index', 'hor', 'ver'};
  else
    need = {'kind', 'size', 'J', 'lowpass', 'position', 'detail'};
  end
  for i = 1:numel(need)
    if ~isfield(R, need{i}), bad(need{i}, 'is missing'); end
  end
  if ~ischar(R.kind) || ~strcmp(R.kind, kind), bad('kind', sprintf('is not ''%s''', kind)); end
  if ~isnumeric(R.size) || numel(R.size) ~= 2 || any(R.size < 1) || any(R.size ~= fix(R.size)) || ...
     (kind(end) == '1' && min(R.size) ~= 1)
    bad('size', 'is not a size [M N] (for a signal [1 N] or [N 1])');
  end
  if ~isnumeric(R.J) || ~isscalar(R.J) || ~isreal(R.J) || R.J < 0 || R.J ~= fix(R.J) || R.J > dy_largest_scale() + 1 || ...
     2 * 2 ^ (R.J - 1) > max(R.size(:)') || (kind(end) == '2' && 2 * 2 ^ (R.J - 1) > min(R.size))
    bad('J', 'is not a number of scales that fits the size');
  end
  floating = @(v) isa(v, 'double') || isa(v, 'single');
  if ~floating(R.lowpass) || issparse(R.lowpass) || ~isreal(R.lowpass) || ~isequal(size(R.lowpass), R.size(:)') || ...
     ~all(isfinite(R.lowpass(:)))
    bad('lowpass', 'is not a finite real double or single array of the size');
  end
  if kind(end) == '2'
    where = 'index'; values = {'hor', 'ver'};
    count = prod(R.size);
  else
    where = 'position'; values = {'detail'};
    count = prod(R.size);
  end
  if ~iscell(R.(where)) || numel(R.(where)) ~= R.J, bad(where, sprintf('is not a cell of %d scales', R.J)); end
  for v = values
    if ~iscell(R.(v{1})) || numel(R.(v{1})) ~= R.J, bad(v{1}, sprintf('is not a cell of %d scales', R.J)); end
  end
  for j = 1:R.J
    w = R.(where){j};
    if kind(end) == '1' && isnumeric(w)
      w = double(w) - 2 ^ (j - 1) + 1/2;  % the DETAIL's own samples
    end
    if ~isnumeric(w) || ~isreal(w) || any(w(:) < 1) || any(w(:) > count) || any(w(:) ~= fix(w(:))) || ...
       numel(unique(w(:))) ~= numel(w)
      bad(where, sprintf('holds at scale %d what is not a set of positions inside the size', j - 1));
    end
    for v = values
      u = R.(v{1}){j};
      if ~floating(u) || issparse(u) || ~isreal(u) || numel(u) ~= numel(w) || ~all(isfinite(u(:)))
        bad(v{1}, sprintf('at scale %d does not give one finite value per position', j - 1));
      end
    end
  end
end
