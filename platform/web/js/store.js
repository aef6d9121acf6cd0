// The settings store's folder on IndexedDB (emscripten's IDBFS). The game starts once the
// folder has been read back; every save the store completes asks for `persist`, which writes
// the folder's changes in one IndexedDB transaction (one at a time, the latest last).
Module.cfStore = {
  durable: false,   // the folder lives on IndexedDB (false: in memory only, said on the page)
  writing: false,
  pending: false,   // a save came while a write was running
  failed: false,
  written: 0,       // transactions completed
  persist: function () {
    var store = Module.cfStore;
    if (!store.durable) return;
    if (store.writing) { store.pending = true; return; }
    store.writing = true;
    store.pending = false;
    FS.syncfs(false, function (error) {
      store.writing = false;
      if (error) {
        // Quota or a closed database: the game goes on, the page says progress is not kept.
        store.failed = true;
        Module.cfPage.show('no-storage');
      } else {
        store.written++;
      }
      if (store.pending) store.persist();
    });
  },
  // True when every completed save is on IndexedDB.
  isPersisted: function () {
    var store = Module.cfStore;
    return store.durable && !store.failed && !store.writing && !store.pending;
  }
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/store');
  if (!Module.cfStorageAvailable) {
    Module.cfPage.show('no-storage');
    return;
  }
  FS.mount(IDBFS, {}, '/store');
  addRunDependency('cf-store');
  FS.syncfs(true, function (error) {
    if (error) {
      Module.cfPage.show('no-storage');
    } else {
      Module.cfStore.durable = true;
    }
    removeRunDependency('cf-store');
  });
});
