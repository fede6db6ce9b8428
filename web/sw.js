// Keeps the game playable offline after the first visit: every file of the bundle is
// stored on install and served from the store first. A new build has a new version (written
// in by the build), whose install stores the new files and drops the old store.
//
// On a first visit the page has just downloaded the module and the content itself and left
// them in FIRST_VISIT: the install takes them from there instead of downloading them again,
// and fetches only what is not there.
var VERSION = '@VERSION@';
var FILES = [@FILES@];
var STORE = 'vantrel-' + VERSION;
var FIRST_VISIT = 'vantrel-first-visit';

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all([caches.open(STORE), caches.open(FIRST_VISIT)]).then(function (stores) {
    var store = stores[0], given = stores[1];
    return Promise.all(FILES.map(function (f) {
      return given.match(f).then(function (hit) {
        return hit ? store.put(f, hit) : store.add(new Request(f, { cache: 'reload' }));
      });
    }));
  }).then(function () { return caches.delete(FIRST_VISIT); }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('vantrel-') === 0 && k !== STORE && k !== FIRST_VISIT; })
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
