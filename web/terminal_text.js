// The terminal's whole text, for "Copy all": wrapped rows joined into their
// lines, blanks at line ends and empty lines at the end left out. `rows` are
// {text, isWrapped} from the terminal's buffer, oldest first, each row's text
// untrimmed (blanks inside a wrapped line belong to it).
export function joinRows(rows) {
  const lines = [];
  for (const row of rows) {
    if (row.isWrapped && lines.length > 0) lines[lines.length - 1] += row.text;
    else lines.push(row.text);
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
  return trimmed.join('\n');
}
