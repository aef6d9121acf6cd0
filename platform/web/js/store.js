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

// IDBFS answers a write only from its transaction's complete and error events: a transaction
// the browser aborts when it commits (the origin's quota is full) never answers, which would
// leave every later save waiting and the page silent; and a failed request is answered as a
// success once the rest commits. Here every write answers once, and a failed one writes nothing.
function cfAnswerEveryWrite() {
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db;
    var answered = false;
    function answer(error) {
      if (answered) return;
      answered = true;
      callback(error);
    }
    var open = db.transaction;
    db.transaction = function () {
      var transaction = open.apply(db, arguments);
      transaction.addEventListener('error', function (event) {
        answer(event.target.error || new Error('IndexedDB refused a write'));
        try { transaction.abort(); } catch (e) { }
      });
      transaction.addEventListener('abort', function () {
        answer(transaction.error || new Error('IndexedDB dropped a write'));
      });
      return transaction;
    };
    try {
      reconcile(src, dst, answer);
    } finally {
      delete db.transaction;
    }
  };
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/store');
  cfAnswerEveryWrite();
  addRunDependency('cf-store');
  Module.cfStorageProbe.then(function (db) {
    if (!db) {
      Module.cfPage.show('no-storage');
      removeRunDependency('cf-store');
      return;
    }
    // The page's probe opened the store's database: the file system takes that connection
    // when it is the one it would open itself (a new database is made at version 1 by the
    // probe, and upgraded by the file system's own opening).
    if (!db.cfClosed && db.version === IDBFS.DB_VERSION &&
        db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
      IDBFS.dbs['/store'] = db;
    } else if (!db.cfClosed) {
      db.close();
    }
    FS.mount(IDBFS, {}, '/store');
    FS.syncfs(true, function (error) {
      if (error) {
        Module.cfPage.show('no-storage');
      } else {
        Module.cfStore.durable = true;
      }
      removeRunDependency('cf-store');
    });
  });
});
