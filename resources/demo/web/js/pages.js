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
