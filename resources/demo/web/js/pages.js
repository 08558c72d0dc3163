// What every demo page shares: a page opened without the application's title bar (its link
// has no "showtitle=1") carries its own back button in its header, which walks the page's
// history first and asks the application to close the page at its start.
(function () {
    if (/[?&]showtitle=1(&|$)/.test(location.search)) return;
    function add() {
        var header = document.querySelector('header');
        if (!header || header.querySelector('.back')) return;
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
