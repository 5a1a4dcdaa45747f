function check_errors (calls)
  % Runs each call of the cell CALLS in the caller's workspace and prints its
  % error message, or "no error" when it gives none: the transcript shows
  % that bad input is refused by name.
  for i = 1:numel (calls)
    try
      evalin ('caller', [calls{i} ';']);
      printf ('%s: no error\n', calls{i});
    catch err
      printf ('%s: %s\n', calls{i}, err.message);
    end
  end
end
