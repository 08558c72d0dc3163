/*
 * Serves the demo's sign-in endpoints from the store. A phone proves itself with the one code
 * fixed for the run, which sendCode only prints through say_. Every code check goes through
 * refusedCode, whose wrong answers attempts_ counts and eventually blocks. accountFor makes a
 * person and an account row on a number's first successful use, and registration and reset set the
 * password hash. issue stores an access and refresh token pair by digest only, which ownerOf,
 * renew and logout look up. A reset must follow a reset-flagged sendCode within kResetSeconds, and
 * one reset uses that request up.
 */
#include "demo/demo_accounts.h"

#include "demo/password_hash.h"
#include "fnd/clock.h"
#include "fnd/json.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// Counted in bytes; the empty password is refused too.
constexpr std::size_t kLongestPassword = 64;

long long nowSeconds() {
    return static_cast<long long>(fnd::Clock::nowSeconds());
}

// A phone number as the sign-in screens send it: 5 to 20 digits.
bool isPhone(const std::string& text) {
    // Only ASCII digits, so signs or spaces are refused, and accountFor can always take the last
    // four characters.
    return text.size() >= 5 && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool isPassword(const std::string& text) {
    return !text.empty() && text.size() <= kLongestPassword;
}

StubAnswer yes(Json extra = Json::object()) {
    extra["code"] = "1";
    // Always HTTP 200; success and failure differ only in the body's code, "1" or "0".
    return StubAnswer::code("200", extra);
}

StubAnswer no(const char* message) {
    return StubAnswer::code("200", {{"code", "0"}, {"msg", message}});
}

// The roles the identity choice sends, as the people table names them.
std::string roleOf(const std::string& chosen) {
    // Any other choice gives an empty role, which registration refuses.
    if (chosen == "model") return "model";
    if (chosen == "cameraman" || chosen == "photographer") return "photographer";
    return "";
}

}  // namespace

DemoAccounts::DemoAccounts(DemoStore& store, std::string code,
                           std::function<void(const std::string&)> say)
    : store_(store), code_(std::move(code)), say_(std::move(say)) {}

void DemoAccounts::install(testing::ServiceStub& stub) {
    // The stub asks this for each token it checks; an empty result means no user.
    stub.checkTokensWith([this](const std::string& token) { return ownerOf(token); });
    stub.answer("/app/login.php", [this](const ServiceCall& c) { return login(c); });
    stub.answer("/app/reg.php", [this](const ServiceCall& c) { return registration(c); });
    stub.answer("/app/reset.php", [this](const ServiceCall& c) { return reset(c); });
    stub.answer("/app/token.php", [this](const ServiceCall& c) { return renew(c); });
    stub.answer("/mobile_app/user/logout.php", [this](const ServiceCall& c) { return logout(c); });
    stub.answer("/mobile_app/event/sent_verify_code.php",
                [this](const ServiceCall& c) { return sendCode(c); });
    stub.answer("/mobile_app/event/verify_phone_code.php",
                [this](const ServiceCall& c) { return verifyCode(c); });
}

std::string DemoAccounts::ownerOf(const std::string& accessToken) {
    if (accessToken.empty()) return "";
    auto lock = store_.db().lock();
    // Tokens are stored only as digests, so the presented one is digested; an expired token finds
    // no row.
    StoreQuery q(store_.db(), "select user_id from tokens where access = ? and expires > ?",
                 {PasswordHash::tokenDigest(accessToken), std::int64_t(nowSeconds())});
    return q.next() ? q.text(0) : "";
}

StubAnswer DemoAccounts::sendCode(const ServiceCall& call) {
    const std::string phone = call.text("phone");
    if (!isPhone(phone)) return no("手机号错误");
    // A reset code goes only to a registered number, and the time of asking is kept for
    // takeResetAsked.
    if (call.text("reset") == "1") {
        {
            auto lock = store_.db().lock();
            StoreQuery q(store_.db(), "select 1 from accounts where phone = ?", {phone});
            if (!q.next()) return no("该手机号未注册");
        }
        std::lock_guard lock(resetMutex_);
        const double now = fnd::Clock::nowSeconds();
        // Expired requests of every number are dropped on each ask, so the map stays small.
        std::erase_if(resetAsked_,
                      [now](const auto& asked) { return asked.second <= now - kResetSeconds; });
        // Asking again restarts this number's window.
        resetAsked_[phone] = now;
    }
    // No SMS is sent: the run's code is printed, the same for every number.
    if (say_) say_("sign-in code for " + phone + ": " + code_);
    return yes();
}

// Checks the code a registration goes on with: "-1" for a number that already has a password.
StubAnswer DemoAccounts::verifyCode(const ServiceCall& call) {
    const std::string phone = call.text("phone");
    if (!isPhone(phone)) return no("验证码错误");
    // Once attempts_ blocks the number, even the right code is refused.
    if (auto refused = refusedCode(phone, call.text("verify_code"), "验证码错误")) return *refused;
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), "select 1 from accounts where phone = ? and password != ''", {phone});
    // "-1" tells the application to sign in rather than register.
    if (q.next()) return StubAnswer::code("200", {{"code", "-1"}, {"msg", "该手机号已注册"}});
    return yes();
}

StubAnswer DemoAccounts::login(const ServiceCall& call) {
    const std::string phone = call.text("phone"), password = call.text("pwd");
    if (!isPhone(phone) || !isPassword(password)) return no("密码错误");
    std::string userId, hash;
    {
        auto lock = store_.db().lock();
        StoreQuery q(store_.db(), "select user_id, password from accounts where phone = ?",
                     {phone});
        // With no row both stay empty; a row made by a code sign-in has an empty password.
        if (q.next()) userId = q.text(0), hash = q.text(1);
    }
    // Covers an unknown number and one that never chose a password; accountFor returns the
    // existing id or makes an account with the default role.
    if (hash.empty()) {
        // A number being registered: the code is its password until it chooses one.
        if (auto refused = refusedCode(phone, password, "密码错误")) return *refused;
        userId = accountFor(phone, "");
    } else if (!PasswordHash::matches(password, hash)) {
        // Hashed outside the lock: scrypt takes a while and other requests go on meanwhile.
        return no("密码错误");
    }
    if (userId.empty()) return no("登录失败");
    Issued t = issue(userId);
    // An empty access token means issue() could not make or store the pair.
    if (t.access.empty()) return no("登录失败");
    return yes({{"user_id", userId},
                {"app_access_token", t.access},
                {"refresh_token", t.refresh},
                {"app_expire_time", t.expiry}});
}

StubAnswer DemoAccounts::registration(const ServiceCall& call) {
    const std::string phone = call.text("phone"), password = call.text("pwd");
    const std::string role = roleOf(call.text("role"));
    if (!isPhone(phone) || !isPassword(password) || role.empty()) return no("参数错误");
    if (auto refused = refusedCode(phone, call.text("verify_code"), "验证码错误")) return *refused;
    // Hashed before the store lock is taken, as in login.
    std::string hash = PasswordHash::make(password);
    if (hash.empty()) return no("注册失败");
    {
        auto lock = store_.db().lock();
        StoreQuery q(store_.db(), "select password from accounts where phone = ?", {phone});
        // A registered number keeps its password; one signed in by the code alone takes one.
        if (q.next() && !q.text(0).empty()) return no("该手机号已注册");
    }
    // Reuses the account a code sign-in made, or makes one with the chosen role.
    std::string userId = accountFor(phone, role);
    if (userId.empty()) return no("注册失败");
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    // Password and role are set together or not at all; the chosen role replaces any role
    // accountFor gave earlier.
    bool ok =
        transaction.begun() &&
        StoreQuery(store_.db(), "update accounts set password = ? where phone = ?", {hash, phone})
            .run() &&
        StoreQuery(store_.db(), "update people set role = ? where user_id = ?", {role, userId})
            .run() &&
        transaction.commit();
    return ok ? yes() : no("注册失败");
}

StubAnswer DemoAccounts::reset(const ServiceCall& call) {
    const std::string phone = call.text("phone"), password = call.text("pwd");
    if (!isPhone(phone) || !isPassword(password)) return no("参数错误");
    if (auto refused = refusedCode(phone, call.text("verify_code"), "验证码错误")) return *refused;
    // Checked after the code, so a wrong code leaves the request; the check itself uses the
    // request up even if the reset then fails.
    if (!takeResetAsked(phone)) return no("请先获取验证码");
    std::string hash = PasswordHash::make(password);
    if (hash.empty()) return no("修改失败");
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    StoreQuery update(store_.db(), "update accounts set password = ? where phone = ?",
                      {hash, phone});
    // No changed row means the number has no account.
    if (!transaction.begun() || !update.run() || update.changes() != 1 || !transaction.commit())
        return no("该手机号未注册");
    return yes();
}

// A renewal needs the token the user was given (expired or not), the user it was given to, and
// the refresh token issued with it while that one lasts; it replaces the pair. Without the
// refresh token it is refused: the access token alone must not outlive its expiry.
StubAnswer DemoAccounts::renew(const ServiceCall& call) {
    const std::string access = call.text("access_token"), userId = call.text("user_id");
    // Code 216 is the single answer for every refused renewal.
    if (access.empty() || userId.empty()) return StubAnswer::code("216");
    std::string refreshDigest;
    {
        auto lock = store_.db().lock();
        // The refresh token's expiry decides, so an access token past its own expiry still renews.
        StoreQuery q(store_.db(),
                     "select refresh from tokens where access = ? and user_id = ? and"
                     " refresh_expires > ?",
                     {PasswordHash::tokenDigest(access), userId, std::int64_t(nowSeconds())});
        if (!q.next()) return StubAnswer::code("216");
        refreshDigest = q.text(0);
    }
    if (PasswordHash::tokenDigest(call.text("refresh_token")) != refreshDigest)
        return StubAnswer::code("216");
    // The new pair is stored before the old row goes, so a failed issue leaves the old pair
    // usable.
    Issued t = issue(userId);
    if (t.access.empty()) return StubAnswer::code("216");
    {
        auto lock = store_.db().lock();
        StoreTransaction transaction(store_.db());
        // The old refresh token goes with its row, so each pair renews at most once.
        StoreQuery(store_.db(), "delete from tokens where access = ?",
                   {PasswordHash::tokenDigest(access)})
            .run();
        transaction.commit();
    }
    return StubAnswer::code(
        "200",
        {{"access_token", t.access}, {"refresh_token", t.refresh}, {"expire_time", t.expiry}});
}

StubAnswer DemoAccounts::logout(const ServiceCall& call) {
    // Any token, known or not, gets an empty object; an unknown one deletes nothing.
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    StoreQuery(store_.db(), "delete from tokens where access = ?",
               {PasswordHash::tokenDigest(call.text("access_token"))})
        .run();
    transaction.commit();
    return StubAnswer::code("200", Json::object());
}

std::optional<StubAnswer> DemoAccounts::refusedCode(const std::string& phone,
                                                    const std::string& code, const char* wrong) {
    // A blocked number is refused before the code is compared, so a right code cannot get through
    // while blocked.
    if (!attempts_.allowed(phone)) return no("验证码错误次数过多，请稍后再试");
    if (code == code_) return std::nullopt;
    // Only wrong codes are counted.
    attempts_.wrong(phone);
    return no(wrong);
}

bool DemoAccounts::takeResetAsked(const std::string& phone) {
    std::lock_guard lock(resetMutex_);
    auto asked = resetAsked_.find(phone);
    if (asked == resetAsked_.end()) return false;
    // A stale request is erased as well, so it cannot be tried again.
    const bool recent = asked->second > fnd::Clock::nowSeconds() - kResetSeconds;
    resetAsked_.erase(asked);
    return recent;
}

std::string DemoAccounts::accountFor(const std::string& phone, const std::string& role) {
    // The store lock is held from the lookup through the inserts, so two calls for one number
    // cannot both insert an account.
    auto lock = store_.db().lock();
    {
        StoreQuery q(store_.db(), "select user_id from accounts where phone = ?", {phone});
        if (q.next()) return q.text(0);
    }
    StoreTransaction transaction(store_.db());
    if (!transaction.begun()) return "";
    // One above the largest numeric user id, unless kFirstUserId is larger: a largest of 2040
    // gives "2041" when that exceeds kFirstUserId.
    std::int64_t next = kFirstUserId;
    {
        StoreQuery q(store_.db(), "select max(cast(user_id as integer)) + 1 from people");
        if (q.next() && q.integer(0) > next) next = q.integer(0);
    }
    const std::string userId = std::to_string(next);
    // The nickname ends with the number's last four digits, e.g. a number ending in 1234 gives the
    // prefix then 1234.
    const std::string nickname = "用户" + phone.substr(phone.size() - 4);
    // seq takes the numeric id; city and location are the same for every new person.
    bool ok = StoreQuery(store_.db(),
                         "insert into people (user_id, nickname, role, city, location_id, seq)"
                         " values (?, ?, ?, '广州', '101029001', ?)",
                         {userId, nickname, role.empty() ? "model" : role, next})
                  .run() &&
              StoreQuery(store_.db(),
                         "insert into accounts (phone, user_id, password, created) values"
                         " (?, ?, '', ?)",
                         {phone, userId, std::int64_t(nowSeconds())})
                  .run() &&
              transaction.commit();
    if (!ok) return "";
    // made_ hears of each new account only after the commit.
    if (made_) made_(userId);
    return userId;
}

DemoAccounts::Issued DemoAccounts::issue(const std::string& userId) {
    // The expiry is an absolute time in seconds, as the client receives it.
    Issued t{PasswordHash::randomToken(), PasswordHash::randomToken(),
             nowSeconds() + kAccessSeconds};
    // An empty Issued tells callers the pair could not be made.
    if (t.access.empty() || t.refresh.empty()) return {};
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    bool ok =
        transaction.begun() &&
        StoreQuery(store_.db(),
                   "insert into tokens (access, refresh, user_id, expires, refresh_expires)"
                   " values (?, ?, ?, ?, ?)",
                   {PasswordHash::tokenDigest(t.access), PasswordHash::tokenDigest(t.refresh),
                    userId, std::int64_t(t.expiry), std::int64_t(nowSeconds() + kRefreshSeconds)})
            .run() &&
        transaction.commit();
    return ok ? t : Issued{};
}

}  // namespace zorvan::demo
