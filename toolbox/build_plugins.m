% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [built, varargout] = build_plugins(varargin)
%BUILD_PLUGINS  Compile the plug-ins with the running host's own mex.
%   BUILD_PLUGINS compiles every plug-in of the project's table plugins.tsv
%   (the one-scale steps dyfwd1, dyfwd2, dyinv1, dyinv2, the exact inverses,
%   the tile steps, the edge map, the shrinkage and the rest: one row each)
%   with the mex of the host it runs in, GNU Octave (mkoctfile --mex) or
%   MATLAB (mex), into the folder that holds this file, and the compiled
%   chains that the cascades call (the rows of kind chain, such as
%   cascade_dyfwd2) into its folder private/. Under Octave
%   each of them is also built as a native entry point, NAME.oct beside
%   NAME.mex (mkoctfile, -DDY_HOST_OCTAVE), which Octave loads ahead of the
%   MEX file; its doc string is the help text of the M-file (host/
%   write_help_text.m), so that help NAME prints the same text.
%   BUILD_PLUGINS(FOLDER) puts them into FOLDER instead, creating it, each
%   with its help file (NAME.m) beside it, so that help NAME works there.
%   FOLDER may hold any character: it reaches no shell. Under Octave the
%   project folder and the temporary folder (TMPDIR) reach mkoctfile, which
%   runs the compiler through a shell; there build_plugins refuses, before
%   compiling, folders with a character a shell would read ($ ` " ' \ ; &
%   | < > ( ) * ? [ ] # ! { } ~ %, a control character; a blank in the
%   temporary folder; on Windows \ ~ ( ) pass), with build_plugins:badFolder.
%   BUILD_PLUGINS(..., 'verbose') also prints every compiler and linker
%   command as the host's build tool runs it.
%   BUILT = BUILD_PLUGINS(...) returns the paths of the plug-ins built.
%
%   From the project folder:   addpath toolbox; build_plugins
%   From a shell:              tools/build-octave [FOLDER]
%
%   Octave writes dyfwd1.oct and dyfwd1.mex and so on; MATLAB uses its own
%   extension (mexext: .mexa64, .mexw64, .mexmaci64, ...).
%
%   Compiler settings. Every source is compiled as C++17 against the host's
%   own mex.h (-DDY_HOST_MEX_H) without floating-point contraction, on which
%   the bit-exact results rest:
%     GCC, Clang (Octave everywhere; MATLAB on Linux and macOS; MinGW):
%         -ffp-contract=off, so that no multiply and add fuse into an FMA;
%         -pthread, as the compiled steps start threads of their own.
%     Microsoft Visual C++ (MATLAB on Windows): /fp:precise. From Visual
%         Studio 2022 17.0 on it forms no contraction; older versions emit
%         FMA instructions only under /arch:AVX2, which is never given.
%   Never a fast-math option. A native entry point exports its installer
%   alone (G and its name; version script host/octave_exports.map). Only
%   mexFunction is exported from a MEX file: on Linux through
%   the version script host/exports.map (MATLAB's mex applies its own export
%   map instead, which adds its API-version marker), on macOS through
%   -exported_symbol, on Windows through the dllexport of mexFunction alone.
%   On Windows the plug-in's string table (NAME.rc, written from its row
%   into the object folder) is compiled in when windres (MinGW) or rc
%   (Visual C++) is on the PATH.
%
%   What is built comes from the table plugins.tsv of the project folder
%   (the parent of the folder of this file), which the CMake build reads
%   too: a row per plug-in and per chain, with its sources and the text of
%   string 100 of its string table.
%
%   See also MKOCTFILE, MEX, MEXEXT.

  % Sources that take options of their own with GCC and Clang on x86 (as
  % core/CMakeLists.txt and denoise/CMakeLists.txt give them; gsm.cpp is
  % built at -O3 for its loops over rows, and picks its AVX2 functions, no
  % FMA among them, where the processor has them). AVX2 comes without FMA, and
  % -ffp-contract=off keeps AVX-512's out: every product and every sum stays
  % rounded on its own.
  x86SourceFlags = {
    'core/simd_kernels_avx2.cpp', {'-mavx2', '-mno-fma'}
    'core/simd_kernels_avx512.cpp', {'-mavx512f'}
    'denoise/gsm.cpp', {'-O3'}
  };

  dy_check_output_count('build_plugins', nargout, {'BUILT'});
  toolboxDir = fileparts(mfilename('fullpath'));
  root = fileparts(toolboxDir);
  [outDir, verbose] = parseArguments(toolboxDir, varargin);
  host = describeHost(root);
  objDir = tempname();
  if host.isOctave
    checkShellSafe(root, 'project folder', true);
    checkShellSafe(objDir, 'temporary folder (TMPDIR)', false);
  end
  if ~exist(outDir, 'dir') && ~mkdir(outDir)
    error('build_plugins:badFolder', 'build_plugins cannot create the folder %s', outDir);
  end
  coreList = dir(fullfile(root, 'core', '*.cpp'));
  coreSources = sort(strcat('core/', {coreList.name}));
  if isempty(coreSources)
    error('build_plugins:missingSource', 'build_plugins finds no core sources in %s', fullfile(root, 'core'));
  end
  rows = readTable(fullfile(root, 'plugins.tsv'));

  if ~mkdir(objDir)
    error('build_plugins:badFolder', 'build_plugins cannot create the temporary folder %s', objDir);
  end
  removeObjects = onCleanup(@() rmdir(objDir, 's'));

  % The core and every numeric source are compiled once and linked into
  % every plug-in and chain that needs them.
  coreObjects = compileAll(host, root, coreSources, x86SourceFlags, objDir, verbose);
  if host.isOctave
    adapterObject = compileNative(host, fullfile(root, 'host', 'octave_call.cpp'), 'host/octave_call.cpp', {}, ...
                                  objDir, verbose);
  end
  privateDir = fullfile(outDir, 'private');
  if ~exist(privateDir, 'dir') && ~mkdir(privateDir)
    error('build_plugins:badFolder', 'build_plugins cannot create the folder %s', privateDir);
  end
  compiled = struct('sources', {{}}, 'objects', {{}});
  built = {};
  for p = 1:numel(rows)
    row = rows(p);
    sources = [row.sources, {[row.folder '/' row.gateway]}];
    missing = sources(~cellfun(@(s) exist(fullfile(root, s), 'file') == 2, sources));
    if ~isempty(missing)
      error('build_plugins:missingSource', 'build_plugins cannot find %s for %s', strjoin(missing, ', '), row.name);
    end
    folder = outDir;
    if strcmp(row.kind, 'chain')
      folder = privateDir;
    end
    % A plug-in's string table, written from its row into a folder of its
    % own: the gateway's DY_ENTRY100 and the resource script of Windows builds.
    stringTableFlags = {};
    if strcmp(row.kind, 'plugin')
      stringTableDir = writeStringTable(objDir, row.name, row.entry100);
      stringTableFlags = {['-I' stringTableDir]};
    end
    [stepObjects, compiled] = compileOnce(host, root, sources(1:end - 1), x86SourceFlags, objDir, verbose, compiled);
    gateway = sources{end};
    objects = [coreObjects, stepObjects, ...
               compileAll(host, root, {gateway}, x86SourceFlags, objDir, verbose, stringTableFlags)];
    if strcmp(row.kind, 'plugin')
      objects = [objects, compileResource(host, fullfile(stringTableDir, [row.name '.rc']), objDir)]; %#ok<AGROW>
    end
    name = row.name;
    % The denoisers' chains take a product and symmetric eigenvalues, and
    % the maxima's chains the QR factorisation, product and solve of their
    % fits, from the BLAS and LAPACK of the host, the libraries its own use.
    libraries = {};
    if any(strcmp(row.library, {'dy_denoise_chain', 'dy_maxima'}))
      libraries = {'-lmwlapack', '-lmwblas'};
      if host.isOctave
        libraries = strsplit(strtrim([__octave_config_info__('LAPACK_LIBS') ' ' __octave_config_info__('BLAS_LIBS')]));
      end
    end
    target = fullfile(folder, [name '.' host.extension]);
    link(host, root, [objects, libraries], target, objDir, verbose);
    fprintf('build_plugins: %s\n', target);
    built{end + 1} = target; %#ok<AGROW>
    if host.isOctave
      % The same gateway as a native entry point, its doc string the help
      % text of the row's help file.
      helpDir = fullfile(objDir, 'help', name);
      mkdir(helpDir);
      writeHelpText(root, fullfile(root, row.help), fullfile(helpDir, 'help_text.h'));
      nativeObject = compileNative(host, fullfile(root, gateway), gateway, ...
                                   [{'-DDY_HOST_OCTAVE', ['-I' helpDir]}, stringTableFlags], objDir, verbose);
      target = fullfile(folder, [name '.oct']);
      linkNative(root, [coreObjects, stepObjects, {nativeObject, adapterObject}, libraries], target, objDir, verbose);
      fprintf('build_plugins: %s\n', target);
      built{end + 1} = target; %#ok<AGROW>
    end
  end
  copyHelpFiles(toolboxDir, outDir, built);
  if nargout == 0
    clear built;
  end
end

% The rows of the table plugins.tsv of the project folder (its head says
% what each field is; CMake reads the same lines, cmake/plugin_table.cmake):
% a struct array with the fields name, kind, folder, library, gateway,
% entry100, help, suite and sources (a cell of paths from the project folder,
% the gateway not among them), in the order of the rows.
function rows = readTable(path)
  fields = {'name', 'kind', 'folder', 'library', 'gateway', 'entry100', 'help', 'suite', 'sources'};
  rows = cell2struct(cell(numel(fields), 0), fields, 1);
  fid = fopen(path, 'r');
  if fid < 0
    error('build_plugins:missingSource', 'build_plugins cannot read the table %s', path);
  end
  closeTable = onCleanup(@() fclose(fid));
  lineNumber = 0;
  line = fgetl(fid);
  while ischar(line)
    lineNumber = lineNumber + 1;
    line = regexprep(line, '\r$', '');
    if ~isempty(line) && line(1) ~= '#'
      values = regexp(line, '\t', 'split');
      if numel(values) ~= numel(fields) || any(cellfun(@isempty, values))
        error('build_plugins:badTable', 'build_plugins reads %d fields apart by tabs in %s:%d, want %d, none empty', ...
              numel(values), path, lineNumber, numel(fields));
      end
      row = cell2struct(values(:), fields, 1);
      if isempty(regexp(row.name, '^[A-Za-z][A-Za-z0-9_]*$', 'once')) || ~any(strcmp(row.kind, {'plugin', 'chain'})) ...
         || (strcmp(row.kind, 'plugin') && any(ismember(row.entry100, '"\@')))
        error('build_plugins:badTable', 'build_plugins cannot read the row %s of %s:%d', row.name, path, lineNumber);
      end
      sources = regexp(row.sources, ' +', 'split');
      row.sources = sources(~cellfun(@isempty, sources));
      rows(end + 1) = row; %#ok<AGROW>
    end
    line = fgetl(fid);
  end
end

% The string table of the plug-in NAME from its row's ENTRY100, as the CMake
% build writes it too (cmake/plugin_table.cmake): the header dy_entry100.h
% that host/string_table.h reads and the resource script NAME.rc of Windows
% builds, in the folder of the object folder that it returns.
function folder = writeStringTable(objDir, name, entry100)
  folder = fullfile(objDir, 'string_tables', name);
  if ~exist(folder, 'dir') && ~mkdir(folder)
    error('build_plugins:badFolder', 'build_plugins cannot create the folder %s', folder);
  end
  writeText(fullfile(folder, [name '.rc']), sprintf(['// String table of the %s plug-in (Windows builds), from its ' ...
            'row of plugins.tsv.\nLANGUAGE 0x09, 0x01  // 1033, English (United States)\n\nSTRINGTABLE\nBEGIN\n' ...
            '  100 "%s"\n  101 "not inlined"\nEND\n'], name, entry100));
  writeText(fullfile(folder, 'dy_entry100.h'), sprintf(['#pragma once\n// String 100 of the %s plug-in, from its row ' ...
            'of plugins.tsv.\n#define DY_ENTRY100 "%s"\n'], name, entry100));
end

function writeText(path, text)
  fid = fopen(path, 'w');
  if fid < 0
    error('build_plugins:badFolder', 'build_plugins cannot write %s', path);
  end
  fwrite(fid, text, 'char');
  fclose(fid);
end

% help NAME prints the M-file NAME.m found beside the plug-in NAME: a folder
% of plug-ins gets their help files too.
function copyHelpFiles(toolboxDir, outDir, built)
  if sameFolder(toolboxDir, outDir)
    return;
  end
  for k = 1:numel(built)
    [~, name] = fileparts(built{k});
    helpFile = fullfile(toolboxDir, [name '.m']);
    if exist(helpFile, 'file') ~= 2
      continue;
    end
    [copied, message] = dy_copy_file(helpFile, fullfile(outDir, [name '.m']));
    if ~copied
      error('build_plugins:badFolder', 'build_plugins cannot copy %s to %s: %s', helpFile, outDir, message);
    end
  end
end

function same = sameFolder(a, b)
  if exist('canonicalize_file_name', 'builtin') || exist('canonicalize_file_name', 'file')
    a = canonicalize_file_name(a);
    b = canonicalize_file_name(b);
  end
  same = strcmp(regexprep(a, '[/\\]+$', ''), regexprep(b, '[/\\]+$', ''));
end

function [outDir, verbose] = parseArguments(toolboxDir, args)
  outDir = '';
  verbose = false;
  for k = 1:numel(args)
    arg = args{k};
    if ~ischar(arg) || ~(isrow(arg) || isempty(arg))
      error('build_plugins:badInput', 'build_plugins takes a folder name FOLDER and the option ''verbose'', not %s', ...
            dy_describe_value(arg));
    elseif strcmpi(arg, 'verbose')
      verbose = true;
    elseif ~isempty(outDir)
      error('build_plugins:badInput', 'build_plugins takes one FOLDER, not both %s and %s', outDir, arg);
    elseif isempty(arg)
      error('build_plugins:badInput', 'build_plugins requires FOLDER as a folder name, not ''''');
    else
      outDir = arg;
    end
  end
  if isempty(outDir)
    outDir = toolboxDir;
  end
  outDir = absolutePath(outDir);
end

% Octave's mkoctfile hands its arguments to a shell twice (mkoctfile.m as
% one command line, the mkoctfile program again to run the compiler), each
% in double quotes, in which a shell still reads $, `, \ and ". No quoting
% survives both, so a folder whose paths go to mkoctfile (the project folder
% and the object folder) must hold none of the characters a shell reads:
% letters, digits, non-ASCII and _ . / + , : @ = - pass, a blank where
% ALLOWBLANK (mkoctfile quotes those paths), and on Windows \ ~ ( ). The
% output folder never reaches mkoctfile: the plug-ins are linked in the
% object folder and renamed into it.
function checkShellSafe(folder, what, allowBlank)
  allowed = ['A':'Z', 'a':'z', '0':'9', '_./+,:@=-'];
  if allowBlank
    allowed = [allowed, ' '];
  end
  if ispc()
    allowed = [allowed, '\~()'];
  end
  bad = folder(~ismember(folder, allowed) & double(folder) < 128);
  if ~isempty(bad)
    error('build_plugins:badFolder', ['build_plugins cannot build with the %s %s: mkoctfile hands its paths to a ' ...
          'shell, which would read the character %s in it; use a folder without it'], what, folder, ...
          describeCharacter(bad(1)));
  end
end

function text = describeCharacter(c)
  if c < 32 || c == 127
    text = sprintf('of code %d', double(c));
  else
    text = sprintf('''%s''', c);
  end
end

function path = absolutePath(path)
  isAbsolute = strncmp(path, filesep, 1) || strncmp(path, '/', 1) || ...
               (ispc() && numel(path) >= 2 && path(2) == ':');
  if ~isAbsolute
    path = fullfile(pwd(), path);
  end
end

% What the build needs to know of the running host and its compiler.
function host = describeHost(root)
  host.isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  host.isMsvc = false;
  if host.isOctave
    host.extension = 'mex';
  else
    host.extension = mexext();
    if ispc()
      compiler = mex.getCompilerConfigurations('C++', 'Selected');
      host.isMsvc = ~isempty(compiler) && ~isempty(strfind(lower(compiler(1).ShortName), 'msvc'));
    end
  end
  arch = lower(computer());
  host.isX86 = ~isempty(regexp(arch, 'x86_64|i.86|win64|glnxa64|maci64|pcwin', 'once'));
  host.includeFlag = ['-I' root];
end

% Objects of sources, each compiled the first time it is asked for.
function [objects, compiled] = compileOnce(host, root, sources, x86SourceFlags, objDir, verbose, compiled)
  objects = cell(1, numel(sources));
  for k = 1:numel(sources)
    at = find(strcmp(compiled.sources, sources{k}), 1);
    if isempty(at)
      compiled.sources{end + 1} = sources{k};
      compiled.objects(end + 1) = compileAll(host, root, sources(k), x86SourceFlags, objDir, verbose);
      at = numel(compiled.sources);
    end
    objects{k} = compiled.objects{at};
  end
end

% The help text of an M-file as a header for a native entry point, written
% by Octave's own help reader (host/write_help_text.m).
function writeHelpText(root, helpFile, header)
  hostDir = fullfile(root, 'host');
  addpath(hostDir);
  removePath = onCleanup(@() rmpath(hostDir));
  write_help_text(helpFile, header);
end

% A source of a native entry point: compiled by mkoctfile without --mex.
function object = compileNative(host, source, relative, extra, objDir, verbose)
  stem = ['native_' regexprep(relative, '[/\\.]', '_')];
  object = fullfile(objDir, [stem '.o']);
  args = [{'-c', '-std=c++17', '-Wall', '-Wextra', '-ffp-contract=off', '-pthread'}, extra, ...
          {host.includeFlag, '-o', object, source}];
  runOctaveBuild(args, verbose, ['compiling ' relative]);
end

% A native entry point, linked in the object folder as the MEX files are and
% moved to its folder.
function linkNative(root, objects, target, objDir, verbose)
  [~, name, extension] = fileparts(target);
  linked = fullfile(objDir, [name extension]);
  flags = {};
  if ismac()
    flags = {['-Wl,-exported_symbol,_G' name]};
  elseif ~ispc()
    script = fullfile(root, 'host', 'octave_exports.map');
    if any(isspace(script))
      script = copyToObjects(script, objDir);
    end
    flags = {['-Wl,--version-script=' script]};
  end
  runOctaveBuild([objects, flags, {'-pthread', '-o', linked}], verbose, ['linking ' target]);
  moveFile(linked, target);
end

% A file of the object folder moved to TARGET by the rename builtin, or
% copied byte by byte where TARGET lies on another file system: no name
% reaches a shell.
function moveFile(linked, target)
  [status, message] = rename(linked, target);
  if status ~= 0
    [moved, message] = dy_copy_file(linked, target);
    if ~moved
      error('build_plugins:badFolder', 'build_plugins cannot write %s: %s', target, message);
    end
    unlink(linked);
  end
end

% A file copied into the object folder, whose name holds no blank.
function copied = copyToObjects(file, objDir)
  [~, name, extension] = fileparts(file);
  copied = fullfile(objDir, [name extension]);
  [ok, message] = dy_copy_file(file, copied);
  if ~ok
    error('build_plugins:badFolder', 'build_plugins cannot copy %s: %s', file, message);
  end
end

function objects = compileAll(host, root, sources, x86SourceFlags, objDir, verbose, flags)
  if nargin < 7
    flags = {};
  end
  objects = cell(1, numel(sources));
  for k = 1:numel(sources)
    extra = {};
    row = find(strcmp(x86SourceFlags(:, 1), sources{k}));
    if ~isempty(row) && host.isX86 && ~host.isMsvc
      extra = x86SourceFlags{row, 2};
    end
    objects{k} = compileOne(host, fullfile(root, sources{k}), sources{k}, extra, flags, objDir, verbose);
  end
end

function object = compileOne(host, source, relative, extra, flags, objDir, verbose)
  % One object per source, named after its path so that equal file names in
  % different folders cannot collide.
  stem = regexprep(relative, '[/\\.]', '_');
  if host.isOctave
    object = fullfile(objDir, [stem '.o']);
    % mkoctfile hands an option it does not know (-std, -f, -m) to the
    % compiler together with the next argument unless that starts with a
    % dash: such options come first, followed by -D, -I and -o, the source last.
    args = [{'--mex', '-c', '-std=c++17', '-Wall', '-Wextra', '-ffp-contract=off', '-pthread'}, extra, ...
            {'-DDY_HOST_MEX_H', host.includeFlag}, flags, {'-o', object, source}];
    runOctaveBuild(args, verbose, ['compiling ' relative]);
  else
    stemDir = fullfile(objDir, stem);
    mkdir(stemDir);
    if host.isMsvc
      compilerFlags = {'COMPFLAGS=$COMPFLAGS /std:c++17 /W4 /fp:precise'};
    else
      compilerFlags = {['CXXFLAGS=$CXXFLAGS -std=c++17 -Wall -Wextra -ffp-contract=off -pthread ' strjoin(extra, ' ')]};
    end
    args = [{'-R2017b', '-c', '-DDY_HOST_MEX_H', host.includeFlag}, flags, compilerFlags, ...
            {source, '-outdir', stemDir}];
    runMatlabBuild(args, verbose);
    found = dir(fullfile(stemDir, '*.o*'));
    object = fullfile(stemDir, found(1).name);
  end
end

function link(host, root, objects, target, objDir, verbose)
  if host.isOctave
    % mkoctfile quotes the sources and -I, but not the output or -Wl, on the
    % shell command line: both stay inside the object folder, whose name
    % holds no blank, and the plug-in is moved to its folder afterwards.
    [~, name, extension] = fileparts(target);
    linked = fullfile(objDir, [name extension]);
    args = [{'--mex'}, objects, exportFlags(root, objDir), {'-pthread', '-o', linked}];
    runOctaveBuild(args, verbose, ['linking ' target]);
    moveFile(linked, target);
  else
    [folder, name] = fileparts(target);
    args = [{'-R2017b'}, objects, {'-outdir', folder, '-output', name}];
    if ~host.isMsvc
      % The compiled steps start threads of their own (std::thread).
      args{end + 1} = 'LDFLAGS=$LDFLAGS -pthread';
    end
    if host.isMsvc
      resources = objects(~cellfun(@isempty, regexp(objects, '\.res$', 'once')));
      args = [args(~ismember(args, resources)), {['LINKFLAGS=$LINKFLAGS ' strjoin(resources, ' ')]}];
    end
    runMatlabBuild(args, verbose);
  end
end

% Linker options that leave mexFunction the only symbol of ours exported.
function flags = exportFlags(root, objDir)
  if ismac()
    flags = {'-Wl,-exported_symbol,_mexFunction'};
  elseif ispc()
    flags = {};
  else
    script = fullfile(root, 'host', 'exports.map');
    if any(isspace(script))
      script = copyToObjects(script, objDir);
    end
    flags = {['-Wl,--version-script=' script]};
  end
end

% The string table of a Windows build, as an object to link in; nothing
% elsewhere (on ELF it sits in a section of the gateway's own object).
function objects = compileResource(host, script, objDir)
  objects = {};
  if ~ispc() || exist(script, 'file') ~= 2
    return;
  end
  [~, name] = fileparts(script);
  % The resource compiler runs through the shell: its two paths hold only
  % characters that the shell takes as they are.
  checkShellSafe(fileparts(script), 'project folder', true);
  checkShellSafe(objDir, 'temporary folder (TMPDIR)', false);
  if host.isMsvc
    object = fullfile(objDir, [name '.res']);
    command = sprintf('rc /nologo /fo "%s" "%s"', object, script);
  else
    object = fullfile(objDir, [name '_rc.o']);
    command = sprintf('windres "%s" -O coff -o "%s"', script, object);
  end
  [status, output] = system(command);
  if status ~= 0
    warning('build_plugins:noResource', 'build_plugins leaves the string table out of %s: %s', name, output);
    return;
  end
  objects = {object};
end

function runOctaveBuild(args, verbose, what)
  if verbose
    args = [args(1), {'-v'}, args(2:end)];
  end
  % mkoctfile returns what it prints on standard output (with -v, the
  % commands); the compiler's diagnostics go to standard error directly.
  [output, status] = mkoctfile(args{:});
  if verbose && ~isempty(output)
    fprintf('%s\n', strtrim(output));
  end
  if status ~= 0
    error('build_plugins:buildFailed', 'build_plugins failed %s\n%s', what, output);
  end
end

function runMatlabBuild(args, verbose)
  if verbose
    args = [{'-v'}, args];
  else
    args = [{'-silent'}, args];
  end
  mex(args{:});
end

%!function leave(previous, hostile)
%!  setenv('TMPDIR', previous);
%!  rmdir(hostile);
%!endfunction
%!error id=build_plugins:badInput build_plugins(1);
%!error id=build_plugins:badInput build_plugins(tempname(), 'loud');
%!test
%! ## Folders that mkoctfile's shell would read are refused before anything
%! ## is compiled or created: here a temporary folder holding a ';'.
%! out = tempname();
%! hostile = [tempname() ';b'];
%! mkdir(hostile);
%! previous = getenv('TMPDIR');
%! restore = onCleanup(@() leave(previous, hostile));
%! setenv('TMPDIR', hostile);
%! try
%!   build_plugins(out);
%!   error('served');
%! catch err
%!   assert(strcmp(err.identifier, 'build_plugins:badFolder'));
%!   assert(~isempty(strfind(err.message, ';')));
%! end
%! assert(~exist(out, 'dir'));
