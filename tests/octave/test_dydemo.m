% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_dydemo()
% dydemo on its test image and on an image file: the tables hold the round
% trip of every scale within the filters' precision inside, exact at every
% sample by the exact inverse, and every figure is a PNG file.
  out = tempname();
  cleanup = onCleanup(@() remove_folder(out));
  J = 5;
  text = evalc('r = dydemo('''', out);');
  assert(~isempty(strfind(text, 'test image made in code')));
  check_run(r, J, 1);

  % A colour image file through imread, not square.
  A = zeros(90, 140, 3, 'uint8');
  A(20:60, 30:100, 1) = 250;
  A(:, :, 2) = repmat(uint8(linspace(0, 255, 140)), 90, 1);
  file = fullfile(out, 'colour.png');
  imwrite(A, file);
  text = evalc('r = dydemo(file, fullfile(out, ''file''));');
  assert(~isempty(strfind(text, '90 x 140')));
  check_run(r, J, 0);
  disp('test_dydemo: passed');
end

function check_run(r, J, regionAtEveryScale)
  assert(numel(r.image.planes) == J && numel(r.image.stepInside) == J);
  % One scale is undone to 4e-5 of the largest magnitude inside its region,
  % the cascade to J times that inside its narrower one.
  assert(all(r.image.stepInside <= 4e-5) && all(r.signal.stepInside <= 4e-5));
  inside = r.image.cascadeInside(~isnan(r.image.cascadeInside));
  assert(all(inside <= J * 4e-5) && all(r.signal.cascadeInside <= J * 4e-5));
  assert(~regionAtEveryScale || numel(inside) == J);
  % The published inverse is not exact at the borders: the table shows it.
  assert(all(r.image.stepBorder > 1e-6));
  % The exact inverse is, at every sample: each scale to rounding, the
  % cascade to at most J times that.
  assert(all(r.image.stepExact <= 1e-13) && all(r.signal.stepExact <= 1e-13), 'exact column: one scale');
  assert(all(r.image.cascadeExact <= J * 1e-13) && all(r.signal.cascadeExact <= J * 1e-13), ...
         'exact column: cascade');
  assert(all(r.image.exactSeconds > 0) && all(r.signal.exactSeconds > 0));
  assert(all(r.image.forwardSeconds > 0) && all(r.image.inverseSeconds > 0));
  for k = 1:numel(r.files)
    f = fopen(r.files{k}, 'r');
    assert(f >= 0, 'missing %s', r.files{k});
    head = fread(f, 8, 'uint8=>uint8').';
    fclose(f);
    if strcmp(r.files{k}(end-3:end), '.png')
      assert(isequal(head, uint8([137 80 78 71 13 10 26 10])), '%s is not a PNG file', r.files{k});
      info = imfinfo(r.files{k});
      assert(info.Width >= 400 && info.Height >= 300, '%s is %d x %d', r.files{k}, info.Width, info.Height);
    else
      assert(numel(head) == 8, '%s is empty', r.files{k});
    end
  end
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  if exist(folder, 'dir'), rmdir(folder, 's'); end
end
