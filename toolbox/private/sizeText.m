function text = sizeText(dims)
%SIZETEXT  A size as MATLAB and Octave print it in their messages: 2-by-3-by-4.
  text = strjoin(arrayfun(@(d) sprintf('%d', d), dims, 'UniformOutput', false), '-by-');
end
