// What every demo page shares: the header. Inside the application with its title bar (the link
// carries "showtitle=1"), the bar shows the title and the way back, so the page leaves its own
// title out and keeps only its caption. Opened without that bar, the header carries a back
// button, which walks the page's history first and asks the application to close the page at
// its start.
(function () {
    var titled = /[?&]showtitle=1(&|$)/.test(location.search);
    function add() {
        var header = document.querySelector('header');
        if (!header) return;
        if (titled) {
            // Only the application sets its user information before the page's scripts run.
            if (!window.__QIV_APP_USER_INFO__) return;
            var title = header.querySelector('h1');
            if (title) title.style.display = 'none';
            if (!header.querySelector('p')) header.style.display = 'none';
            else header.classList.add('caption');
            return;
        }
        if (header.querySelector('.back')) return;
        var back = document.createElement('button');
        back.className = 'back';
        back.setAttribute('aria-label', '返回');
        back.textContent = '‹';
        back.onclick = function () {
            if (history.length > 1 && document.referrer) history.back();
            else DroskTamberlo.callHandler('drosk.kitrel.function.back', {});
        };
        header.classList.add('with-back');
        header.insertBefore(back, header.firstChild);
    }
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', add);
    else add();
})();

// Asks the service for what a page shows of the signed-in user (their token in the body):
// `show` gets the answer; someone signed out is asked to sign in, and the page shows again once
// they have. `say` puts a line on the page.
window.askForUser = function (path, body, what, say, show) {
    var info = window.__QIV_APP_USER_INFO__ || { user_id: '0', token: '' };
    body.token = info.token;
    fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body) })
        .then(function (r) { return r.json(); })
        .then(function (answer) {
            if (answer.code === '1000') {
                say('登录后查看您的' + what);
                DroskTamberlo.callHandler('drosk.kitrel.function.openloginpage', {},
                    function () { location.reload(); });
            } else if (answer.code !== '0000') {
                say(answer.msg || what + '没有取到，请稍后再试');
            } else {
                show(answer);
            }
        })
        .catch(function () { say('网络不给力，请稍后再试'); });
};
