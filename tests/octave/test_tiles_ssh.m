% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_tiles_ssh(mode)
% The files of the SSH route (tools/tests.d/56-ssh.sh). Every name arrives
% as data: the list (file names, each ended by a NUL byte) is the file named
% by the environment variable DY_SSH_LIST, the folder of the outputs
% DY_SSH_OUTPUT and the number of scales DY_SSH_SCALES.
%   test_tiles_ssh('make')   writes each input of the list: a PNG (uint8)
%                            for a name ending in .png, else a NetCDF file
%                            with one double variable X; sizes vary.
%   test_tiles_ssh('check')  each input's output, read back with ncread,
%                            holds the bits of dycascade2 on its data.
  pkg load netcdf
  names = read_list(getenv('DY_SSH_LIST'));
  switch mode
    case 'make'
      rand('state', 56);
      for k = 1:numel(names)
        rows = 60 + 7 * k;
        columns = 90 - 3 * k;
        [~, ~, ext] = fileparts(names{k});
        if strcmp(ext, '.png')
          imwrite(uint8(randi([0 255], rows, columns)), names{k});
        else
          nccreate(names{k}, 'X', 'Dimensions', {'row', rows, 'column', columns}, 'Datatype', 'double');
          ncwrite(names{k}, 'X', rand(rows, columns) * 1000 - 300);
        end
      end
      printf('test_tiles_ssh: wrote %d inputs\n', numel(names));
    case 'check'
      folder = getenv('DY_SSH_OUTPUT');
      J = str2double(getenv('DY_SSH_SCALES'));
      for k = 1:numel(names)
        [~, stem, ext] = fileparts(names{k});
        if strcmp(ext, '.png')
          X = double(imread(names{k}));
        else
          X = ncread(names{k}, 'X');
        end
        [L, H, V] = dycascade2(X, J);
        output = fullfile(folder, [stem '.nc']);
        assert(exist(output, 'file') == 2, 'no output %s for %s', output, names{k});
        planes = {'LOWPASS', L; 'HOR_DETAIL', H; 'VER_DETAIL', V};
        for p = 1:rows(planes)
          got = ncread(output, planes{p, 1});
          assert(same_bits(got, planes{p, 2}), '%s: %s differs from dycascade2 on its input', output, planes{p, 1});
        end
      end
      printf('test_tiles_ssh: %d outputs hold the bits of dycascade2\n', numel(names));
    otherwise
      error('test_tiles_ssh: no mode %s', mode);
  end
end

function names = read_list(file)
  fid = fopen(file, 'r');
  assert(fid >= 0, 'cannot read the list %s', file);
  bytes = fread(fid, Inf, 'uint8=>char')';
  fclose(fid);
  ends = find(bytes == char(0));
  starts = [1, ends(1:end - 1) + 1];
  names = arrayfun(@(s, e) bytes(s:e - 1), starts, ends, 'UniformOutput', false);
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64'));
end
