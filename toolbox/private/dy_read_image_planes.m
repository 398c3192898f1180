% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [lowpass, hor, ver, form, J] = dy_read_image_planes(caller, lowpass, hor, ver, stacks)
%DY_READ_IMAGE_PLANES  The planes of an image's cascade, as double data for the plug-ins.
%   [LOWPASS, HOR, VER, FORM, J] = dy_read_image_planes(CALLER, LOWPASS, HOR, VER)
%   accepts what dycascade2 returns: an M-by-N LOWPASS with M-by-N-by-J
%   detail pages, or an M-by-N-by-3 LOWPASS with M-by-N-by-3-by-J pages
%   (colour before scale), of the classes that dy_check_class accepts, and
%   returns them as doubles, unchanged in shape: page j+1 of channel c is
%   HOR(:, :, c + C*j) with C = FORM.channels; J is the number of scales.
%   FORM is that of dy_read_image; FORM.outputClass is 'single' when any input
%   is single. dy_per_channel hands each channel to a body written for grey.
%   With STACKS true (a fifth argument), an M-by-N-by-K LOWPASS of any K with
%   M-by-N-by-K-by-J pages is served the same way (K channels).
%   Refused: a LOWPASS that is neither (CALLER:badShape), detail pages that
%   differ from each other or do not match LOWPASS (CALLER:badInput), more
%   than 31 scales (CALLER:badScaleCount).
  classes = {dy_check_class(caller, 'LOWPASS', lowpass, 'planes'), ...
             dy_check_class(caller, 'HOR_DETAIL', hor, 'planes'), ...
             dy_check_class(caller, 'VER_DETAIL', ver, 'planes')};
  dims = size(lowpass);
  if nargin >= 5 && stacks && numel(dims) > 3
    error([caller ':badShape'], '%s requires LOWPASS to be an M-by-N matrix or an M-by-N-by-K stack of images, not %s', ...
          caller, dy_size_text(dims));
  end
  if numel(dims) > 3 || (numel(dims) == 3 && dims(3) ~= 3 && ~(nargin >= 5 && stacks))
    error([caller ':badShape'], '%s requires LOWPASS to be an M-by-N matrix or an M-by-N-by-3 colour image, not %s', ...
          caller, dy_size_text(dims));
  end
  C = size(lowpass, 3);
  if ~isequal(size(hor), size(ver))
    error([caller ':badInput'], '%s requires HOR_DETAIL and VER_DETAIL of one size, not %s and %s', ...
          caller, dy_size_text(size(hor)), dy_size_text(size(ver)));
  end
  pages = size(hor);
  pages(end + 1:4) = 1;
  if C == 1
    fits = numel(size(hor)) <= 3 && isequal(pages(1:2), dims(1:2));
    J = pages(3);
  else
    fits = numel(size(hor)) <= 4 && isequal(pages(1:3), dims(1:3));
    J = pages(4);
  end
  if ~fits
    if C > 1 && C ~= 3
      error([caller ':badInput'], ['%s requires detail planes of M-by-N-by-K-by-J for an M-by-N-by-K LOWPASS ' ...
                                   '(image before scale), not %s for %s'], caller, dy_size_text(size(hor)), ...
            dy_size_text(dims));
    end
    error([caller ':badInput'], ['%s requires detail planes of M-by-N-by-J for an M-by-N LOWPASS, ' ...
                                 'M-by-N-by-3-by-J for an M-by-N-by-3 one (colour before scale), not %s for %s'], ...
          caller, dy_size_text(size(hor)), dy_size_text(dims));
  end
  largest = dy_largest_scale();
  if J > largest + 1
    error([caller ':badScaleCount'], '%s serves at most %d scales (0 .. %d), not the %d pages of HOR_DETAIL', caller, ...
          largest + 1, largest, J);
  end
  form.kind = 'image';
  form.channels = C;
  form.column = false;
  if any(strcmp(classes, 'single'))
    form.outputClass = 'single';
  else
    form.outputClass = 'double';
  end
  lowpass = double(lowpass);
  hor = double(hor);
  ver = double(ver);
end
