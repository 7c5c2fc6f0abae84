// xterm.js 6.0 brings its scroll bar up to date (its size and position, a
// timer to hide it again) at every line feed that scrolls, synchronously: a
// pasted batch of 300 D scrolls some 2,700 times and spent more than half of
// the page's time there. Once a frame is enough for a scroll bar, so the
// update waits for the next frame and takes the last position. The hook is
// private to xterm.js (the version is pinned in web/package-lock.json);
// where it is missing, the terminal keeps its own way.
export function syncScrollOncePerFrame(terminal) {
  const viewport = terminal._core?._viewport;
  if (typeof viewport?._sync !== 'function') return false;
  const syncNow = viewport._sync.bind(viewport);
  let pending = false;
  let latest;
  viewport._sync = (ydisp) => {
    latest = ydisp;
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      syncNow(latest);
    });
  };
  return true;
}
