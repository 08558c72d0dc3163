/*
 * Holds the JavaScript source of a small browser environment that is evaluated before a page's
 * scripts. The source is one parenthesized function expression. The host calls it with the global
 * object as `this` (strict mode leaves `this` as passed) and a `native` bridge providing resolve,
 * parseURL, navigate, timers, history, dialogs, viewport, console, userAgent and language.
 * Page-visible state lives in one closure object with url, title, readyState and referrer, and
 * freshTree rebuilds the element tree. The call returns controls that the host drives for each
 * document: beginDocument, then finishParsing, then finishLoading.
 */
#include "ui/web/dom_prelude.h"

namespace ui {

namespace {

// Kept in plain ES5 so every engine version reads it; names the page sees are the standard ones.
const char* const kPrelude = R"JS((function (native) {
'use strict';
var global = this;
var state = { url: 'about:blank', title: '', readyState: 'complete', referrer: '' };

function hidden(object, name, value) {
    Object.defineProperty(object, name, { value: value, writable: true, configurable: true, enumerable: false });
}
function accessor(object, name, get, set) {
    Object.defineProperty(object, name, { get: get, set: set || function () {}, configurable: true, enumerable: true });
}
function describe(error) {
    if (error && typeof error === 'object') {
        var text = String(error);
        if (error.line) text += ' (line ' + error.line + (error.sourceURL ? ' of ' + error.sourceURL : '') + ')';
        return text;
    }
    return String(error);
}
function reportError(error) { native.console('error', 'Uncaught ' + describe(error)); }

// Events
function Event(type, init) {
    this.type = String(type);
    this.bubbles = !!(init && init.bubbles);
    this.cancelable = !!(init && init.cancelable);
    this.defaultPrevented = false;
    this.target = null;
    this.currentTarget = null;
    this.timeStamp = Date.now();
}
Event.prototype.preventDefault = function () { if (this.cancelable) this.defaultPrevented = true; };
Event.prototype.stopPropagation = function () {};
Event.prototype.stopImmediatePropagation = function () {};
Event.prototype.initEvent = function (type, bubbles, cancelable) {
    this.type = String(type); this.bubbles = !!bubbles; this.cancelable = !!cancelable;
};
function makeEventTarget(target) {
    var listeners = {};
    hidden(target, 'addEventListener', function (type, listener) {
        if (!listener) return;
        var list = listeners[type] || (listeners[type] = []);
        if (list.indexOf(listener) < 0) list.push(listener);
    });
    hidden(target, 'removeEventListener', function (type, listener) {
        var list = listeners[type];
        var at = list ? list.indexOf(listener) : -1;
        if (at >= 0) list.splice(at, 1);
    });
    hidden(target, 'dispatchEvent', function (event) {
        if (!event.target) event.target = target;
        event.currentTarget = target;
        var list = (listeners[event.type] || []).slice();
        var handler = target['on' + event.type];
        if (typeof handler === 'function') list.push(handler);
        for (var i = 0; i < list.length; i++) {
            try {
                if (typeof list[i] === 'function') list[i].call(target, event);
                else if (list[i] && typeof list[i].handleEvent === 'function') list[i].handleEvent(event);
            } catch (e) { reportError(e); }
        }
        return !event.defaultPrevented;
    });
}
function fire(target, type) { target.dispatchEvent(new Event(type)); }

// Navigation
function navigateMain(reference, kind, replace) {
    var text = String(reference);
    if (/^\s*javascript:/i.test(text)) {
        (0, eval)(decodeURIComponent(text.replace(/^\s*javascript:/i, '')));
        return;
    }
    var url = native.resolve(text);
    if (url) native.navigate(url, kind, true, !!replace);
}

// Elements
var elementsById = null;
function Element(tagName) {
    hidden(this, 'tagName', String(tagName).toUpperCase());
    hidden(this, 'nodeName', this.tagName);
    hidden(this, 'nodeType', 1);
    hidden(this, 'childNodes', []);
    hidden(this, 'parentNode', null);
    hidden(this, 'attributes_', {});
    this.style = {};
    this.textContent = '';
    this.innerHTML = '';
    makeEventTarget(this);
}
function isConnected(node) {
    for (; node; node = node.parentNode) if (node === document.documentElement) return true;
    return false;
}
function connected(node) {
    if (node.tagName === 'IFRAME') frameSourceChanged(node);
    if (node.tagName === 'SCRIPT' && !node.getAttribute('src') && node.text) {
        try { (0, eval)(String(node.text)); } catch (e) { reportError(e); }
    }
    for (var i = 0; i < node.childNodes.length; i++) if (node.childNodes[i].nodeType === 1) connected(node.childNodes[i]);
}
function frameSourceChanged(frame) {
    var source = frame.getAttribute('src');
    if (!source || !isConnected(frame)) return;
    var url = native.resolve(source);
    if (url) native.navigate(url, 'other', false, false);
}
Element.prototype.getAttribute = function (name) {
    var key = String(name).toLowerCase();
    return Object.prototype.hasOwnProperty.call(this.attributes_, key) ? this.attributes_[key] : null;
};
Element.prototype.hasAttribute = function (name) { return this.getAttribute(name) !== null; };
Element.prototype.setAttribute = function (name, value) {
    var key = String(name).toLowerCase();
    this.attributes_[key] = String(value);
    if (key === 'src' && this.tagName === 'IFRAME') frameSourceChanged(this);
};
Element.prototype.removeAttribute = function (name) { delete this.attributes_[String(name).toLowerCase()]; };
Element.prototype.appendChild = function (child) { return this.insertBefore(child, null); };
Element.prototype.insertBefore = function (child, before) {
    if (!child || typeof child !== 'object') throw new TypeError('Argument 1 is not a Node');
    for (var up = this; up; up = up.parentNode) if (up === child) throw new Error('HierarchyRequestError');
    if (child.parentNode) child.parentNode.removeChild(child);
    var at = before ? this.childNodes.indexOf(before) : -1;
    if (at < 0) this.childNodes.push(child); else this.childNodes.splice(at, 0, child);
    child.parentNode = this;
    if (child.nodeType === 1 && isConnected(child)) connected(child);
    return child;
};
Element.prototype.removeChild = function (child) {
    var at = this.childNodes.indexOf(child);
    if (at < 0) throw new Error('NotFoundError');
    this.childNodes.splice(at, 1);
    child.parentNode = null;
    return child;
};
Element.prototype.remove = function () { if (this.parentNode) this.parentNode.removeChild(this); };
Element.prototype.click = function () {
    var event = new Event('click', { bubbles: true, cancelable: true });
    if (this.dispatchEvent(event) && this.tagName === 'A' && this.getAttribute('href') !== null)
        navigateMain(this.getAttribute('href'), 'link', false);
};
Element.prototype.getElementsByTagName = function (tag) {
    var name = String(tag).toUpperCase(), found = [];
    (function walk(node) {
        for (var i = 0; i < node.childNodes.length; i++) {
            var child = node.childNodes[i];
            if (child.nodeType !== 1) continue;
            if (name === '*' || child.tagName === name) found.push(child);
            walk(child);
        }
    })(this);
    return found;
};
Element.prototype.querySelector = function (selector) { return this.querySelectorAll(selector)[0] || null; };
Element.prototype.querySelectorAll = function (selector) {
    var text = String(selector).trim();
    if (/^#[\w-]+$/.test(text)) {
        var id = text.slice(1);
        return this.getElementsByTagName('*').filter(function (e) { return e.id === id; });
    }
    if (/^[a-zA-Z][\w-]*$/.test(text)) return this.getElementsByTagName(text);
    return [];
};
['id', 'name', 'type', 'value', 'title'].forEach(function (name) {
    accessor(Element.prototype, name,
        function () { var v = this.getAttribute(name); return v === null ? '' : v; },
        function (v) { this.setAttribute(name, v); });
});
accessor(Element.prototype, 'className',
    function () { var v = this.getAttribute('class'); return v === null ? '' : v; },
    function (v) { this.setAttribute('class', v); });
['src', 'href'].forEach(function (name) {
    accessor(Element.prototype, name,
        function () { var v = this.getAttribute(name); return v === null ? '' : (native.resolve(v) || v); },
        function (v) { this.setAttribute(name, v); });
});
accessor(Element.prototype, 'text',
    function () { return this.textContent; }, function (v) { this.textContent = String(v); });
accessor(Element.prototype, 'firstChild', function () { return this.childNodes[0] || null; });
accessor(Element.prototype, 'lastChild', function () { return this.childNodes[this.childNodes.length - 1] || null; });
accessor(Element.prototype, 'children', function () {
    return this.childNodes.filter(function (n) { return n.nodeType === 1; });
});

// Document
var document = {};
makeEventTarget(document);
hidden(document, 'nodeType', 9);
accessor(document, 'title', function () { return state.title; }, function (v) { state.title = String(v); });
accessor(document, 'readyState', function () { return state.readyState; });
accessor(document, 'URL', function () { return state.url; });
accessor(document, 'documentURI', function () { return state.url; });
accessor(document, 'referrer', function () { return state.referrer; });
accessor(document, 'characterSet', function () { return 'UTF-8'; });
accessor(document, 'charset', function () { return 'UTF-8'; });
accessor(document, 'cookie', function () { return ''; });
accessor(document, 'location', function () { return location; }, function (v) { navigateMain(v, 'other', false); });
accessor(document, 'domain', function () { var p = native.parseURL(state.url); return p ? p.hostname : ''; });
hidden(document, 'createElement', function (tag) { return new Element(tag); });
hidden(document, 'createTextNode', function (text) {
    return { nodeType: 3, nodeName: '#text', textContent: String(text), parentNode: null };
});
hidden(document, 'createEvent', function () { return new Event(''); });
hidden(document, 'getElementById', function (id) {
    var all = document.documentElement.getElementsByTagName('*');
    for (var i = 0; i < all.length; i++) if (all[i].id === String(id)) return all[i];
    return null;
});
hidden(document, 'getElementsByTagName', function (tag) {
    var name = String(tag).toUpperCase();
    var all = document.documentElement.getElementsByTagName(tag);
    return name === 'HTML' || name === '*' ? [document.documentElement].concat(all) : all;
});
hidden(document, 'querySelector', function (s) { return document.documentElement.querySelector(s); });
hidden(document, 'querySelectorAll', function (s) { return document.documentElement.querySelectorAll(s); });
hidden(document, 'write', function () {});
hidden(document, 'writeln', function () {});
function freshTree() {
    var html = new Element('html');
    html.appendChild(new Element('head'));
    html.appendChild(new Element('body'));
    hidden(document, 'documentElement', html);
    hidden(document, 'head', html.childNodes[0]);
    hidden(document, 'body', html.childNodes[1]);
}
freshTree();

// Location
var location = {};
var urlParts = ['protocol', 'host', 'hostname', 'port', 'pathname', 'search', 'origin'];
urlParts.forEach(function (name) {
    accessor(location, name, function () { var p = native.parseURL(state.url); return p ? p[name] : ''; });
});
accessor(location, 'href', function () { return state.url; }, function (v) { navigateMain(v, 'other', false); });
accessor(location, 'hash', function () { var p = native.parseURL(state.url); return p ? p.hash : ''; },
    function (v) {
        var text = String(v);
        navigateMain(state.url.replace(/#.*$/, '') + (text.charAt(0) === '#' ? text : '#' + text), 'other', false);
    });
hidden(location, 'assign', function (v) { navigateMain(v, 'other', false); });
hidden(location, 'replace', function (v) { navigateMain(v, 'other', true); });
hidden(location, 'reload', function () { native.navigate(state.url, 'reload', true, true); });
hidden(location, 'toString', function () { return state.url; });

// History
var history = {};
accessor(history, 'length', function () { return native.historyLength(); });
hidden(history, 'back', function () { native.historyGo(-1); });
hidden(history, 'forward', function () { native.historyGo(1); });
hidden(history, 'go', function (delta) { native.historyGo(Number(delta) || 0); });
function changeState(data, title, url, replace) {
    if (url === undefined || url === null) return;
    var target = native.resolve(String(url)), here = native.parseURL(state.url), there = target && native.parseURL(target);
    if (!there || !here || there.origin !== here.origin) throw new Error('SecurityError');
    state.url = target;
}
hidden(history, 'pushState', function (data, title, url) { changeState(data, title, url, false); });
hidden(history, 'replaceState', function (data, title, url) { changeState(data, title, url, true); });

// Navigator, console, screen
var navigator = {};
accessor(navigator, 'userAgent', function () { return native.userAgent(); });
accessor(navigator, 'appVersion', function () { return native.userAgent().replace(/^Mozilla\//, ''); });
accessor(navigator, 'appName', function () { return 'Netscape'; });
accessor(navigator, 'platform', function () { return 'Linux'; });
accessor(navigator, 'language', function () { return native.language(); });
accessor(navigator, 'languages', function () { return [native.language()]; });
accessor(navigator, 'onLine', function () { return true; });
accessor(navigator, 'cookieEnabled', function () { return false; });
var console = {};
['log', 'info', 'warn', 'error', 'debug'].forEach(function (level) {
    hidden(console, level, function () {
        native.console(level, Array.prototype.map.call(arguments, function (a) {
            if (typeof a === 'string') return a;
            try { var json = JSON.stringify(a); return json === undefined ? String(a) : json; } catch (e) { return String(a); }
        }).join(' '));
    });
});
var screen = {};
accessor(screen, 'width', function () { return native.viewport()[0]; });
accessor(screen, 'height', function () { return native.viewport()[1]; });

// Window
makeEventTarget(global);
['window', 'self', 'top', 'parent', 'frames'].forEach(function (name) { accessor(global, name, function () { return global; }); });
accessor(global, 'document', function () { return document; });
accessor(global, 'location', function () { return location; }, function (v) { navigateMain(v, 'other', false); });
accessor(global, 'history', function () { return history; });
accessor(global, 'navigator', function () { return navigator; });
accessor(global, 'screen', function () { return screen; });
accessor(global, 'innerWidth', function () { return native.viewport()[0]; });
accessor(global, 'innerHeight', function () { return native.viewport()[1]; });
hidden(global, 'console', console);
hidden(global, 'Event', Event);
hidden(global, 'CustomEvent', function CustomEvent(type, init) { Event.call(this, type, init); this.detail = init ? init.detail : null; });
global.CustomEvent.prototype = Object.create(Event.prototype);
hidden(global, 'Element', Element);
hidden(global, 'HTMLElement', Element);
function timer(repeat) {
    return function (handler, delay) {
        var args = Array.prototype.slice.call(arguments, 2);
        var run = typeof handler === 'function'
            ? function () { handler.apply(global, args); }
            : function () { (0, eval)(String(handler)); };
        return native.setTimer(run, Number(delay) || 0, repeat);
    };
}
hidden(global, 'setTimeout', timer(false));
hidden(global, 'setInterval', timer(true));
hidden(global, 'clearTimeout', function (id) { native.clearTimer(Number(id) || 0); });
hidden(global, 'clearInterval', function (id) { native.clearTimer(Number(id) || 0); });
hidden(global, 'requestAnimationFrame', function (callback) {
    return native.setTimer(function () { callback(Date.now()); }, 16, false);
});
hidden(global, 'cancelAnimationFrame', function (id) { native.clearTimer(Number(id) || 0); });
hidden(global, 'alert', function (message) { native.alert(message === undefined ? '' : String(message)); });
hidden(global, 'confirm', function (message) { return !!native.confirm(message === undefined ? '' : String(message)); });
hidden(global, 'prompt', function () { return null; });
hidden(global, 'open', function () { return null; });
hidden(global, 'close', function () {});
hidden(global, 'focus', function () {});
hidden(global, 'blur', function () {});
hidden(global, 'scrollTo', function () {});
hidden(global, 'scrollBy', function () {});
hidden(global, 'getComputedStyle', function (element) { return (element && element.style) || {}; });
var base64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
hidden(global, 'btoa', function (text) {
    var s = String(text), out = '';
    for (var i = 0; i < s.length; i += 3) {
        var a = s.charCodeAt(i), b = s.charCodeAt(i + 1), c = s.charCodeAt(i + 2);
        if (a > 255 || b > 255 || c > 255) throw new Error('InvalidCharacterError');
        var n = (a << 16) | ((b || 0) << 8) | (c || 0);
        out += base64.charAt(n >> 18) + base64.charAt((n >> 12) & 63) +
            (i + 1 < s.length ? base64.charAt((n >> 6) & 63) : '=') + (i + 2 < s.length ? base64.charAt(n & 63) : '=');
    }
    return out;
});
hidden(global, 'atob', function (text) {
    var s = String(text).replace(/[\t\n\f\r ]/g, '').replace(/=+$/, ''), out = '', bits = 0, value = 0;
    if (s.length % 4 === 1 || /[^A-Za-z0-9+\/]/.test(s)) throw new Error('InvalidCharacterError');
    for (var i = 0; i < s.length; i++) {
        value = (value << 6) | base64.indexOf(s.charAt(i));
        bits += 6;
        if (bits >= 8) { bits -= 8; out += String.fromCharCode((value >> bits) & 255); }
    }
    return out;
});

function setReadyState(value) {
    state.readyState = value;
    fire(document, 'readystatechange');
}
return {
    beginDocument: function (url, title) {
        state.url = String(url);
        state.title = String(title);
        state.readyState = 'loading';
        freshTree();
    },
    finishParsing: function () {
        setReadyState('interactive');
        document.dispatchEvent(new Event('DOMContentLoaded', { bubbles: true }));
    },
    finishLoading: function () {
        setReadyState('complete');
        fire(global, 'load');
    },
    changeLocation: function (url) {
        var old = state.url;
        state.url = String(url);
        if (old !== state.url) fire(global, 'hashchange');
    },
    title: function () { return state.title; },
    location: function () { return state.url; },
    readyState: function () { return state.readyState; }
};
}))JS";

}  // namespace

// Returns the same static string on every call, so the pointer stays valid for the whole program
// and is never freed by callers. Evaluating the text yields a function, not a result, so nothing
// is installed until the host calls it. Inside, location assignments and link clicks go through
// navigateMain, which calls native.navigate only when native.resolve returns an address.
// history.pushState and replaceState only rewrite the stored address, after checking that the
// origins match, and throw SecurityError otherwise.
const char* domPreludeSource() {
    return kPrelude;
}

}  // namespace ui
