// Opened from file://, the page cannot start its worker (and Chromium does not
// even load its modules): it says so, and how to serve it. A classic script,
// since it has to run where modules do not.
'use strict';

if (location.protocol === 'file:') {
  document.getElementById('status').textContent =
      'This page must be served over http: run "make serve-web" in the source tree and open the ' +
      'address it prints, or start any static web server in the site folder (for one, ' +
      '"python3 -m http.server" there) and open its address.';
}
