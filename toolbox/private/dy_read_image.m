% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [X, form] = dy_read_image(caller, argName, X, stacks)
%DY_READ_IMAGE  An image as the user loaded it, as double data for the plug-ins.
%   [X, FORM] = dy_read_image(CALLER, ARGNAME, X) accepts an M-by-N matrix or an
%   M-by-N-by-3 colour image of the classes that dy_check_class accepts and
%   returns it as an M-by-N-by-C double array (C = 1 or 3), transformed
%   channel by channel by the caller. FORM says how to give results back:
%     FORM.kind         'image'
%     FORM.outputClass  'double', or 'single' for a single X
%     FORM.channels     C
%     FORM.column       false
%   Other shapes are refused with CALLER:badShape. See dy_new_pages, dy_give_back.
%   [X, FORM] = dy_read_image(CALLER, ARGNAME, X, true) accepts an M-by-N-by-K
%   stack of K images for any K (colour is K = 3), each page its own channel.
  form.kind = 'image';
  form.outputClass = dy_check_class(caller, argName, X, 'image');
  dims = size(X);
  if nargin >= 4 && stacks && numel(dims) > 3
    error([caller ':badShape'], '%s requires %s to be an M-by-N matrix or an M-by-N-by-K stack of images, not %s', ...
          caller, argName, dy_size_text(dims));
  end
  if numel(dims) > 3 || (numel(dims) == 3 && dims(3) ~= 3 && ~(nargin >= 4 && stacks))
    if numel(dims) == 3 && dims(3) == 4
      hint = 'use X(:, :, 1:3) for colour with a fourth channel, or one channel X(:, :, k)';
    else
      hint = 'use rgb2gray(X) or one channel X(:, :, k)';
    end
    error([caller ':badShape'], '%s requires %s to be an M-by-N matrix or an M-by-N-by-3 colour image, not %s: %s', ...
          caller, argName, dy_size_text(dims), hint);
  end
  form.channels = size(X, 3);
  form.column = false;
  X = double(X);
end
