% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_toolbox_help()
% Each plug-in is served by its native entry point (.oct, built beside its
% .mex) while `help` prints the help text of the M-file beside it, which the
% build gave the entry point as its doc string; every help text names its
% synopsis and what a user needs to know.
  here = fileparts(which('dyfwd2.m'));
  plugins = {'dyfwd1', 'dyfwd2', 'dyinv1', 'dyinv2'};
  for k = 1:numel(plugins)
    name = plugins{k};
    assert(exist(fullfile(here, [name '.m']), 'file') == 2, '%s.m missing', name);
    [~, ~, ext] = fileparts(which(name));
    assert(strcmp(ext, '.oct'), '%s resolves to %s, want the native entry point', name, which(name));
    [text, format] = get_help_text(name);
    [want, wantFormat] = get_help_text_from_file(fullfile(here, [name '.m']));
    assert(strcmp(text, want) && strcmp(format, wantFormat), 'help %s is not the text of %s.m', name, name);
  end

  % Words each help text must hold.
  scaleRules = {'truncated toward zero', 'tap spacing 0', 'periodically', 'SCALE >= 31 and NaN are refused', ...
                'Example'};
  expected = {
    'dyfwd1', [{'[LOWPASS, DETAIL] = DYFWD1(ARRAY_IN, SCALE)', 'N >= 2*2^j'}, scaleRules];
    'dyfwd2', [{'[LOWPASS, HOR_DETAIL, VER_DETAIL] = DYFWD2(ARRAY_IN, SCALE)', 'along the second index', ...
                'along the first', 'M >= 2*2^j and N >= 2*2^j', 'sqrt(HOR_DETAIL.^2 + VER_DETAIL.^2)'}, scaleRules];
    'dyinv1', [{'ARRAY_OUT = DYINV1(LOWPASS, DETAIL, SCALE)', 'N >= 3*2^j', '3*d <= k < N-2*d'}, scaleRules];
    'dyinv2', [{'ARRAY_OUT = DYINV2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)', 'along the second index', ...
                'along the first', 'M >= 3*2^j and N >= 3*2^j', '3*d <= r < M-2*d'}, scaleRules];
    'dycascade1', {'[LOWPASS, DETAIL] = DYCASCADE1(ARRAY_IN, J)', 'Example'};
    'dycascade2', {'[LOWPASS, HOR_DETAIL, VER_DETAIL] = DYCASCADE2(ARRAY_IN, J)', 'second index', 'Example', ...
                   '''TileSize''', '2*(2^J - 1)', '''Workers'''};
    'dyicascade1', {'ARRAY_OUT = DYICASCADE1(LOWPASS, DETAIL)', 'a = 5*2^(J-1) - 2', 'Example'};
    'dyicascade2', {'ARRAY_OUT = DYICASCADE2(LOWPASS, HOR_DETAIL, VER_DETAIL)', 'a = 5*2^(J-1) - 2', 'Example', ...
                    '''TileSize''', '3*(2^J - 1)', '3*2^(J-1) <= min(M, N)'};
    'dyrectile2', {'WINDOW = DYRECTILE2(J, TILE, IMAGE_SIZE)', '3*(2^J - 1)', 'Example'};
    'dydemo', {'DYDEMO(IMAGEFILE)', 'dydemo_planes.png'};
    'Contents', [plugins, {'dycascade2', 'dyicascade2', 'dydemo'}];
  };
  for k = 1:rows(expected)
    name = expected{k, 1};
    text = evalc(sprintf('help %s', name));
    words = expected{k, 2};
    for w = 1:numel(words)
      assert(~isempty(strfind(text, words{w})), 'help %s lacks "%s"', name, words{w});
    end
  end

  % Every example in the plug-ins' help runs as printed.
  for k = 1:numel(plugins)
    run_example(plugins{k});
  end

  % The M-files' largest scale is the compiled steps' (core/scale.h), read
  % from the checkout's private/dy_largest_scale.m.
  project = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  header = fileread(fullfile(project, 'core', 'scale.h'));
  compiled = str2double(regexp(header, 'constexpr int kMaxScale = (\d+);', 'tokens', 'once'));
  mfile = fileread(fullfile(project, 'toolbox', 'private', 'dy_largest_scale.m'));
  written = str2double(regexp(mfile, '\n\s*j = (\d+);', 'tokens', 'once'));
  assert(isfinite(compiled) && compiled == written, ...
         'dy_largest_scale gives %g, core/scale.h kMaxScale is %g', written, compiled);

  % One naming scheme in private/: dy_snake_case, or a public function's own
  % NAME_snake_case; a function file declares the function of its name.
  % The checkout's own files: an installed folder may keep those of an older
  % one.
  here = fullfile(fileparts(fileparts(fileparts(mfilename('fullpath')))), 'toolbox');
  listed = dir(fullfile(here, '*.m'));
  [~, public] = cellfun(@fileparts, {listed.name}, 'UniformOutput', false);
  scheme = ['^(dy|' strjoin(public, '|') ')_[a-z0-9_]+$'];
  listed = dir(fullfile(here, 'private', '*.m'));
  for k = 1:numel(listed)
    [~, name] = fileparts(listed(k).name);
    assert(~isempty(regexp(name, scheme, 'once')), 'private/%s.m is not named dy_snake_case', name);
    % the first line that is neither blank nor a comment: a script's code, or
    % the function line
    text = regexprep(fileread(fullfile(here, 'private', listed(k).name)), '^(\s*(%[^\n]*)?\n)*', '');
    declared = regexp(text, '^function\s+(?:[^=\n(]*=\s*)?(\w+)', 'tokens', 'once');
    if ~isempty(declared)
      assert(strcmp(declared{1}, name), 'private/%s.m declares the function %s', name, declared{1});
    end
  end
  disp('test_toolbox_help: passed');
end

function run_example(name)
  text = evalc(sprintf('help %s', name));
  lines = strsplit(text, "\n");
  first = find(~cellfun(@isempty, regexp(lines, '^\s*Examples?\s*$')), 1);
  assert(~isempty(first), 'help %s has no Example', name);
  code = {};
  for k = first+1:numel(lines)
    if isempty(strtrim(lines{k})) || ~isempty(regexp(lines{k}, '^\s*See also', 'once')), break; end
    code{end+1} = lines{k};
  end
  evalc(strjoin(code, "\n"));
end
