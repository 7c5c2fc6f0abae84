// Where the page cannot start, it says so at the top, and shows nothing that
// would not work: opened from file:// (where no worker starts, and Chromium
// does not even load the modules), or from a server that sends the modules
// with a type other than JavaScript (where it would say "Loading…" for
// ever). A classic script, since it has to run where modules do not.
'use strict';

function showCannotStart(text) {
  const note = document.createElement('p');
  note.className = 'cannot-start';
  note.setAttribute('role', 'alert');
  note.textContent = text;
  document.querySelector('main').prepend(note);
  document.querySelector('.workspace').hidden = true;
  document.getElementById('status').textContent = text;
}

if (location.protocol === 'file:') {
  showCannotStart('This page must be served over http: in its folder run "python3 -m http.server" and open ' +
      'http://localhost:8000/, or start any other static web server in the site folder and open its address ' +
      '(in classno\'s source tree, "make serve-web" serves the page it builds).');
} else {
  // Fired when the page's module, or one it imports, did not load.
  document.querySelector('script[type="module"]').addEventListener('error', () => {
    showCannotStart('The page\'s scripts did not load: the server sent one that is missing, or sent it with a ' +
        'type other than text/javascript (for .js and .mjs files). README.txt beside the site names the ' +
        'types a server must send, with configurations for nginx and Apache.');
  });
}
