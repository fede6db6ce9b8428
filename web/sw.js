// Keeps the game playable offline after the first visit: every file of the bundle is
// stored on install and served from the store first. A new build has a new version (written
// in by the build), whose install stores the new files and drops the old store.
var VERSION = '@VERSION@';
var FILES = [@FILES@];
var STORE = 'vantrel-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(STORE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('vantrel-') === 0 && k !== STORE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(STORE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request).catch(function () {
        // Offline and not stored: a page request gets the game's page.
        if (event.request.mode === 'navigate') return cache.match('./');
        throw new Error('offline');
      });
    });
  }));
});
