// Starts the game on the page: checks for WebGL 2, fetches the module and the packed
// content with a loading bar, hands them to the module, and registers the service worker
// that keeps the game playable offline. The sizes below are written in by the build.
(function () {
  'use strict';
  var files = { wasm: 'vantrel.wasm', data: 'vantrel.data', script: 'vantrel.js' };
  var sizes = { wasm: 0, data: 0 }; // @SIZES@
  var cover = document.getElementById('cover');
  var bar = document.querySelector('#bar div');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  var marks = window.vantrelMarks = { start: performance.now() };

  function fail(text) {
    document.getElementById('bar').style.display = 'none';
    message.className = 'error';
    message.textContent = text;
    cover.style.opacity = 1;
    cover.style.display = 'flex';
  }

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('Vantrel needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'A current Chrome, Firefox, Safari or Edge has it.');
    return;
  }
  var lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // The offline copy. On a first visit (no worker yet) the files this page has just
  // downloaded are handed to the worker's install, which would otherwise download them all
  // a second time; the worker is registered once they are.
  function keepOffline(buffers) {
    if (!('serviceWorker' in navigator)) return;
    var register = function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('vantrel: no offline copy (' + e.message + ')');
      });
    };
    if (navigator.serviceWorker.controller || !window.caches) return register();
    caches.open('vantrel-first-visit').then(function (given) {
      return Promise.all([
        given.put(files.wasm, new Response(buffers[0], { headers: { 'Content-Type': 'application/wasm' } })),
        given.put(files.data, new Response(buffers[1], { headers: { 'Content-Type': 'application/octet-stream' } }))
      ]);
    }).catch(function () {}).then(register);
  }

  // What the address may ask of the game: only what a player or a tester may safely set.
  // The quality settings (?msaa=, ?shadow=, ?scale=) are read by the game itself; of its options
  // only a level of the shipped content (?arg=--level&arg=/content/levels/04-terraces.level)
  // passes. Anything else, and above all an option that names a file to write, is refused.
  function gameArguments() {
    var given = new URLSearchParams(location.search).getAll('arg'), out = [];
    for (var i = 0; i < given.length; i++) {
      var level = given[i + 1];
      if (given[i] === '--level' && typeof level === 'string' &&
          /^\/content\/levels\/[A-Za-z0-9][A-Za-z0-9._-]*\.level$/.test(level) && level.indexOf('..') < 0) {
        out.push('--level', level);
        i++;
      } else {
        console.warn('vantrel: the address may not set "' + given[i] + '"; ignored (only --level ' +
                     '/content/levels/NAME.level, and ?msaa=, ?shadow= and ?scale=)');
      }
    }
    return out;
  }

  // The back button closes what is open over the board (as Escape does) and otherwise
  // stays in the game: the page keeps one entry of its own in the history to come back to.
  function keepBackInGame() {
    if (!window.history || !history.pushState) return;
    history.replaceState({ vantrel: 'base' }, '');
    history.pushState({ vantrel: 'game' }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ vantrel: 'game' }, '');
      if (window.Module && Module._vantrel_back) Module._vantrel_back();
    });
  }

  var loaded = { wasm: 0, data: 0 };
  function progress() {
    var total = (sizes.wasm + sizes.data) || 1;
    var done = loaded.wasm + loaded.data;
    bar.style.width = Math.min(100, Math.round(100 * done / total)) + '%';
  }
  function fetchWithProgress(key) {
    return fetch(files[key]).then(function (response) {
      if (!response.ok) throw new Error(files[key] + ': ' + response.status);
      if (!response.body || !window.ReadableStream) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [], length = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var out = new Uint8Array(length), at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(step.value);
          length += step.value.length;
          loaded[key] = length;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }

  Promise.all([fetchWithProgress('wasm'), fetchWithProgress('data')]).then(function (buffers) {
    marks.fetched = performance.now();
    var data = buffers[1];
    keepOffline(buffers);
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      wasmBinary: buffers[0],
      getPreloadedPackage: function () { return data; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },  // the game's warnings and errors
      onGameEvent: function (name) {
        if (name === 'first-frame') {
          marks.firstFrame = performance.now();
          keepBackInGame();
          cover.style.opacity = 0;
          setTimeout(function () { cover.style.display = 'none'; }, 300);
        } else if (name === 'no-webgl2') {
          fail('Vantrel could not start WebGL 2 on this device.');
        }
      },
      onAbort: function (what) { fail('Vantrel stopped: ' + what); }
    };
    var script = document.createElement('script');
    script.src = files.script;
    script.onerror = function () { fail('Vantrel could not load ' + files.script + '.'); };
    document.body.appendChild(script);
  }).catch(function (e) {
    fail('Vantrel could not be loaded (' + e.message + '). Check the connection and reload.');
  });
})();
