// The page side of the application's command bridge. A page calls
//   DroskTamberlo.callHandler('drosk.kitrel.info.login', {}, function (answer) { ... });
// The message waits in the queue until the application fetches it (_fetchQueue) after the
// signal frame; the application's answers and messages arrive through _handleMessageFromOvik.
// Outside the application (a plain browser) calls simply stay unanswered.
(function () {
    if (window.DroskTamberlo) return;
    var queue = [];
    var callbacks = {};
    var handlers = {};
    var counter = 0;
    var received = [];

    // One hidden frame carries every signal: a new frame each time would lay the page out anew.
    var frame = null;
    function signal() {
        if (!frame || !frame.parentNode) {
            frame = document.createElement('iframe');
            frame.style.display = 'none';
            (document.body || document.documentElement).appendChild(frame);
        }
        frame.src = 'tmbrscheme://__TMBR_QUEUE_MESSAGE__';
    }

    // Messages queued in one go share one signal: the application fetches them all at once.
    function send(message) {
        queue.push(message);
        if (queue.length === 1) signal();
    }

    window.DroskTamberlo = {
        // Calls an application command; the answer comes to the callback (several answers of
        // one command reach the newest call of that command).
        callHandler: function (name, data, callback) {
            var message = { handlerName: name };
            if (data !== undefined) message.data = data;
            if (callback) {
                var id = 'page_cb_' + (++counter) + '_' + Date.now();
                callbacks[id] = callback;
                message.callbackId = id;
            }
            send(message);
        },
        // A raw message, as built by the caller.
        sendRaw: function (message) { send(message); },
        // Handlers for messages the application starts.
        registerHandler: function (name, handler) { handlers[name] = handler; },
        received: received,
        _fetchQueue: function () {
            var text = JSON.stringify(queue);
            queue = [];
            return text;
        },
        _handleMessageFromOvik: function (text) {
            received.push(text);
            var message = JSON.parse(text);
            if (message.responseId) {
                var callback = callbacks[message.responseId];
                if (callback) callback(message.responseData);
                return;
            }
            var handler = message.handlerName ? handlers[message.handlerName] : handlers[''];
            var reply = function (data) {
                if (message.callbackId) send({ responseId: message.callbackId, responseData: data });
            };
            if (handler) handler(message.data, reply);
            else reply({});
        }
    };

    // Page functions the application calls by name (share results, upload progress, sign-out).
    var appFunctions = {};
    window._AppRegisterJSFunc = function (name, fn) { appFunctions[name] = fn; };
    window._AppCallJSFunc = function (name, args) {
        var fn = appFunctions[name];
        (window.__appCalls = window.__appCalls || []).push({ name: name, args: args });
        if (fn) fn(args);
    };
})();
