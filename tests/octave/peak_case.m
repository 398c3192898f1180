% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function ratio = peak_case(what, n, kind)
%PEAK_CASE  Peak resident memory of one call of the toolbox, over an idle
%   Octave that already holds the input: PEAK_CASE(WHAT, N, KIND) makes an
%   N-by-N double input of KIND ('rand': uniform on [0, 1); 'photo': a grey
%   photograph with noise, see below), calls WHAT once on a 64-by-64 input
%   of the same kind (to load the M-files and plug-ins it runs), resets the
%   high-water mark of the process, reads VmRSS, makes the call and reads
%   VmHWM. WHAT is 'denoise' (dydenoise2(X)), 'lsq' (dydenoise2(X, [],
%   'Method', 'lsq')) or 'edges' (E = dyedges2(X), one output). Prints one
%   line: what, N, kind, VmRSS before (MiB), peak over it (MiB) and that
%   peak in units of the input's bytes (RATIO, also returned). VmHWM covers
%   the whole process, so each case needs its own process:
%   bench/memory/peak.sh and tests/octave/check_peaks.cmake run them. Linux
%   only (/proc/self/status, /proc/self/clear_refs).
  X = make_input(kind, n);
  tiny = make_input(kind, 64);
  run_case(what, tiny);
  clear tiny;
  reset_high_water_mark();
  before = status_field('VmRSS');
  run_case(what, X);
  peak = status_field('VmHWM') - before;
  ratio = peak * 1024 / (8 * numel(X));
  printf('%-8s %5d %-6s rss %8.1f MiB  peak %8.1f MiB  %6.2f x input\n', what, n, kind, before / 1024, ...
         peak / 1024, ratio);
end

function run_case(what, X)
  switch what
    case 'denoise'
      Y = dydenoise2(X);
    case 'lsq'
      Y = dydenoise2(X, [], 'Method', 'lsq');
    case 'edges'
      E = dyedges2(X);
    otherwise
      error('peak_case:badCase', 'peak_case: unknown case [WHAT] %s', what);
  end
end

function X = make_input(kind, n)
  switch kind
    case 'rand'
      rand('state', 7);
      X = rand(n);
    case 'photo'
      % the photograph of docs/demo.png (its first panel), in grey levels on
      % [0, 1], resampled to n-by-n, with noise of standard deviation 0.05
      here = fileparts(mfilename('fullpath'));
      A = imread(fullfile(here, '..', '..', 'docs', 'demo.png'));
      A = mean(double(A(40:255, 22:237, :)), 3) / 255;
      [c, r] = meshgrid(linspace(1, columns(A), n), linspace(1, rows(A), n));
      X = interp2(A, c, r, 'linear');
      randn('state', 7);
      X = X + 0.05 * randn(n);
    otherwise
      error('peak_case:badKind', 'peak_case: unknown input [KIND] %s', kind);
  end
end

function reset_high_water_mark()
% Where the kernel does not let the mark be reset, it stays where the input
% and the warm-up left it, which only ever raises the figure: the warm-up
% is tiny and the input is made in place.
  fid = fopen('/proc/self/clear_refs', 'w');
  if fid < 0
    printf('peak_case: the high-water mark cannot be reset here (/proc/self/clear_refs)\n');
    return;
  end
  fprintf(fid, '5');
  fclose(fid);
end

function kib = status_field(name)
  if ~exist('/proc/self/status', 'file')
    error('peak_case:noProc', 'peak_case: no /proc/self/status here: resident memory cannot be read');
  end
  text = fileread('/proc/self/status');
  token = regexp(text, [name ':\s*(\d+) kB'], 'tokens', 'once');
  kib = str2double(token{1});
end
