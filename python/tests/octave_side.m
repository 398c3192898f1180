% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function octave_side(folder)
%OCTAVE_SIDE  The Octave half of the Python suite's comparison.
%   OCTAVE_SIDE(FOLDER) reads FOLDER/cases.txt, a line per call
%   "ID NAME NARGOUT ARG...", each ARG a file stem in FOLDER whose .txt holds
%   the class and the sizes of the value and whose .bin its values as
%   doubles in column-major order (for char, the text itself). It makes each
%   call and writes ID_K.bin and ID_K.txt (class, sizes) for its K-th output,
%   or ID.err (identifier, a line, then the message) for its error. A struct
%   output stands as the values of its fields, element after element and
%   field after field in their order, a cell as its elements (each in turn
%   so), and ID.count holds how many values the call wrote.
  fid = fopen(fullfile(folder, 'cases.txt'), 'r');
  line = fgetl(fid);
  while ischar(line)
    words = strsplit(strtrim(line), ' ');
    id = words{1};
    name = words{2};
    count = str2double(words{3});
    args = cellfun(@(stem) readValue(fullfile(folder, stem)), words(4:end), 'UniformOutput', false);
    outputs = cell(1, count);
    try
      [outputs{:}] = feval(name, args{:});
      % a struct or cell output stands as its values one after the other
      outputs = flatten(outputs);
      for k = 1:numel(outputs)
        writeValue(fullfile(folder, sprintf('%s_%d', id, k)), outputs{k});
      end
      out = fopen(fullfile(folder, [id '.count']), 'w');
      fprintf(out, '%d', numel(outputs));
      fclose(out);
    catch err
      out = fopen(fullfile(folder, [id '.err']), 'w');
      fprintf(out, '%s\n%s', err.identifier, err.message);
      fclose(out);
    end
    line = fgetl(fid);
  end
  fclose(fid);
end

function value = readValue(stem)
  head = strsplit(strtrim(fileread([stem '.txt'])), ' ');
  cls = head{1};
  dims = str2double(head(2:end));
  fid = fopen([stem '.bin'], 'r');
  if strcmp(cls, 'char')
    value = fread(fid, [1 inf], 'char=>char');
  else
    value = reshape(fread(fid, inf, 'double'), [dims 1]);
    if strcmp(cls, 'logical')
      value = logical(value);
    else
      value = cast(value, cls);
    end
  end
  fclose(fid);
end

function writeValue(stem, value)
  fid = fopen([stem '.txt'], 'w');
  fprintf(fid, '%s%s', class(value), sprintf(' %d', size(value)));
  fclose(fid);
  fid = fopen([stem '.bin'], 'w');
  fwrite(fid, double(value), 'double');
  fclose(fid);
end

function pieces = flatten(values)
  pieces = {};
  for k = 1:numel(values)
    value = values{k};
    if isstruct(value)
      names = fieldnames(value);
      for e = 1:numel(value)
        for f = 1:numel(names)
          pieces = [pieces, flatten({value(e).(names{f})})]; %#ok<AGROW>
        end
      end
    elseif iscell(value)
      pieces = [pieces, flatten(value(:).')]; %#ok<AGROW>
    else
      pieces{end + 1} = value; %#ok<AGROW>
    end
  end
end
