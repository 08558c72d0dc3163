#!/usr/bin/env python3
"""Writes the hand-made seeds of every fuzz target into corpus/<target>/seed-*: small valid
inputs like the tests' fixtures and the files the application writes, plus the hostile cases
the tests hold. Run once after changing a format; fuzzing adds what it finds next to them."""
import io
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIXTURES = os.path.join(ROOT, "tests", "fixtures")


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def fixture(*parts):
    with open(os.path.join(FIXTURES, *parts), "rb") as f:
        return f.read()


def plists():
    user = {"user_id": "1002", "nickname": "林晓雨", "city": "杭州", "price": 800, "vip": True,
            "joined": 1416672000.5, "tags": ["人像", "旅拍"], "avatar": b"\x89PNG\r\n"}
    put("plist", "binary", plistlib.dumps(user, fmt=plistlib.FMT_BINARY))
    put("plist", "xml", plistlib.dumps(user, fmt=plistlib.FMT_XML))
    put("plist", "nested", plistlib.dumps({"a": [{"b": [1, 2.5, "三"]}]}, fmt=plistlib.FMT_BINARY))
    put("plist", "truncated", plistlib.dumps(user, fmt=plistlib.FMT_BINARY)[:-9])
    put("plist", "not-plist", '{"a": 1}')


def archive(fields):
    envelope = {"$archiver": "ZorvanKeyedArchive", "$version": 1, "$top": {"root": fields}}
    return plistlib.dumps(envelope, fmt=plistlib.FMT_BINARY)


def keyed_archives():
    put("keyed_archive", "user", archive({"userId": "1002", "userName": "林晓雨",
                                          "userHeadImageName": "http://p/1002.jpg",
                                          "styleStr": "日系", "gradeValueStr": "98"}))
    put("keyed_archive", "list", archive({"list": [{"userId": "1"}, {"userId": "2"}],
                                          "rankName": "本周热门"}))
    put("keyed_archive", "text", archive("上海"))
    put("keyed_archive", "foreign", plistlib.dumps({"$archiver": "NSKeyedArchiver", "$top": {}},
                                                   fmt=plistlib.FMT_BINARY))
    put("keyed_archive", "cut", archive({"userId": "1002"})[:40])


def service_answers():
    folder = os.path.join(FIXTURES, "service")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and name.endswith(".json") and os.path.getsize(path) < 4096:
            put("service_answer", name, fixture("service", name))
    for name in sorted(os.listdir(os.path.join(folder, "card"))):
        put("service_answer", "card-" + name, fixture("service", "card", name))
    put("service_answer", "wrong-types", '{"code":200,"data":{"user_id":[1],"nickname":null,'
                                         '"price":{"a":1},"list":"x"}}')
    put("service_answer", "truncated", '{"code":"200","data":{"list":[{"user_id":"1"')


def urls():
    lines = {
        "https": "https://api.example.cn:8443/v1/user/info?id=1002&name=%E6%9E%97#top\n../a.html",
        "relative": "/share/card?id=2003\n?q=1&r=2",
        "authority": "http://user@host/a/b/c/./../d;p?q\n//other.host/x",
        "web-package": "https://h5.example.cn/pkg/index.html?v=2\ntmbrscheme://__TMBR_QUEUE_MESSAGE__",
        "hostile": "http://[::1]:99999/%zz%\n../../../../etc/passwd",
        "chinese": "https://例子.中国/路径?城市=杭州\n#片段",
    }
    for name, text in lines.items():
        put("url", name, text)


def zip_bytes(entries, links=()):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
        for name, target in links:
            info = zipfile.ZipInfo(name)
            info.external_attr = (0o120777 << 16)
            z.writestr(info, target)
    return out.getvalue()


def zips():
    manifest = json.dumps({"currentVer": "2.1", "cacheTable": {"https://h5/index.html": "index.html",
                                                               "https://h5/app.js": "js/app.js"}})
    put("zip", "package", zip_bytes([("manifest.json", manifest),
                                      ("index.html", "<html><body>约拍</body></html>"),
                                      ("js/app.js", "var a = 1;")]))
    put("zip", "dotdot", zip_bytes([("../escape.txt", "x")]))
    put("zip", "absolute", zip_bytes([("/tmp/abs.txt", "x")]))
    put("zip", "backslash", zip_bytes([("a\\..\\b.txt", "x")]))
    put("zip", "link", zip_bytes([("manifest.json", manifest)], links=[("index.html", "/etc/passwd")]))
    put("zip", "bad-manifest", zip_bytes([("manifest.json", '{"currentVer":"1","cacheTable":'
                                                             '{"u":"../x"}}')]))
    stored = io.BytesIO()
    with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as z:
        z.writestr("a.txt", "hello")
    put("zip", "stored", stored.getvalue())
    put("zip", "cut", zip_bytes([("index.html", "x" * 200)])[:-30])


def pictures():
    put("png", "arrow", open(os.path.join(ROOT, "resources/images/ArrowRightRed@2x.png"), "rb").read())
    put("jpeg", "person", open(os.path.join(ROOT, "resources/demo/pictures/person-2003.jpg"), "rb").read())
    with tempfile.TemporaryDirectory() as tmp:
        # A small photograph-like gradient, plain and progressive, and a grey one.
        w, h = 24, 16
        pixels = bytes(v for y in range(h) for x in range(w)
                       for v in ((x * 10) % 256, (y * 15) % 256, ((x + y) * 7) % 256))
        ppm = os.path.join(tmp, "g.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + pixels)
        for name, args in {"baseline": [], "progressive": ["-progressive"],
                           "grey": ["-grayscale"], "restart": ["-restart", "1"]}.items():
            data = subprocess.run(["cjpeg", "-quality", "80", *args, ppm], check=True,
                                  capture_output=True).stdout
            put("jpeg", name, data)
        put("jpeg", "cut", data[: len(data) // 2])
    # PNGs made here: palette, grey with alpha, 16-bit, interlaced signatures come from the fuzzer.
    def png(width, height, colour_type, depth, raw, interlace=0):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(
                ">I", zlib.crc32(kind + body) & 0xffffffff)
        head = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
        extra = chunk(b"PLTE", bytes([255, 0, 0, 0, 0, 255])) if colour_type == 3 else b""
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    put("png", "rgba", png(2, 2, 6, 8, b"\0" + bytes(range(8)) + b"\0" + bytes(range(8, 16))))
    put("png", "palette", png(3, 1, 3, 8, b"\0\0\1\0"))
    put("png", "grey16", png(1, 2, 0, 16, b"\0\x12\x34\0\xff\xff"))
    put("png", "huge-header", png(20001, 1, 0, 8, b"\0" * 10))
    put("png", "interlaced", png(4, 4, 2, 8, b"\0" * 100, interlace=1))


def voices():
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "v.raw")
        with open(raw, "wb") as f:
            # 0.3 s of a falling tone at 8000 Hz, 16-bit mono.
            import math
            f.write(b"".join(struct.pack("<h", int(8000 * math.sin(i * (0.3 - i / 40000))))
                             for i in range(2400)))
        spx = os.path.join(tmp, "v.spx")
        subprocess.run(["speexenc", "--quiet", "-n", "--rate", "8000", "--le", "--16bit", raw, spx],
                       check=True)
        data = open(spx, "rb").read()
        put("voice", "speexenc", data)
        put("voice", "cut", data[: len(data) * 2 // 3])
    # The older raw frames: an 80-byte header, then 32-bit little-endian counts and frames.
    header = b"Speex   " + b"1.2rc1".ljust(20, b"\0") + struct.pack("<13i", 1, 80, 8000, 0, 4, 1,
                                                                      -1, 160, 0, 0, 1, 0, 0)
    frames = b"".join(struct.pack("<i", 20) + bytes((i * 37 + j) % 256 for j in range(20))
                      for i in range(4))
    put("voice", "raw-frames", header + frames + struct.pack("<i", 999))


def text_message(sender, to, notice, content="你好", **extra):
    message = {"send_user_id": sender, "to_user_id": to, "notice_id": notice, "content": content,
               "send_time": 1416672000}
    message.update(extra)
    return json.dumps(message, ensure_ascii=False)


def chats():
    messages = {
        "text": text_message("2", "1", 1),
        "card": text_message("2", "1", 2, media_type="card", card_style="1", is_me=1,
                             card_title="订单信息"),
        "photo": text_message("2", "1", 3, media_type="photo", file_url="http://p/b.jpg",
                              file_small_url="http://p/s.jpg"),
        "sound": text_message("2", "1", 4, media_type="sound", file_url="http://v/1.spx"),
        "notice": text_message("2", "1", 5, media_type="notify", link_url="http://l",
                               **{"from": "chatServer"}),
        "offline": text_message("2", "1", 6, content="forceOffline", **{"from": "chatServer"}),
        "null-content": text_message("2", "1", 7, content=None),
        "wrong-types": '{"send_user_id":[2],"to_user_id":{"a":1},"notice_id":"x","send_time":"y"}',
    }
    for name, text in messages.items():
        put("chat_message", name, text)

    def batch(records, count=None):
        body = b"".join(struct.pack(">iI", mid, len(data)) + data for mid, data in records)
        return b"\x01" + struct.pack(">i", len(records) if count is None else count) + body

    good = [(i + 1, zlib.compress(messages[k].encode())) for i, k in
            enumerate(["text", "card", "photo"])]
    put("chat_batch", "three", batch(good))
    put("chat_batch", "bad-record", batch([good[0], (9, b"not deflated"), good[1]]))
    put("chat_batch", "count-too-large", batch(good[:1], count=1000))
    put("chat_batch", "negative-count", batch(good[:1], count=-1))
    put("chat_batch", "too-long", batch([(3, zlib.compress(b"{\"content\":\"" + b"y" * 10000 + b"\"}"))]))
    put("chat_batch", "cut", batch(good)[:-5])


def upload_replies():
    def chunked(body):
        return b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)
    head = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
    put("upload_reply", "ok", head + chunked(b'{"code":1,"url":"http://v/1.spx"}'))
    put("upload_reply", "not-ok", head + chunked(b'{"code":0,"msg":"\xe5\xa4\xb1\xe8\xb4\xa5"}'))
    gz = zlib.compressobj(wbits=31)
    packed = gz.compress(b'{"code":1}') + gz.flush()
    put("upload_reply", "gzip", head.replace(b"\r\n\r\n", b"\r\nContent-Encoding: gzip\r\n\r\n") +
        b"%x\r\n%s\r\n" % (4, packed[:4]) + chunked(packed[4:]))
    put("upload_reply", "server-error", b"HTTP/1.1 500 Internal Server Error\r\n\r\n")
    put("upload_reply", "bad-chunk", head + b"zz\r\n{\"code\":1}\r\n0\r\n\r\n")


def keychains():
    items = {"DROSK_SERVICE": {"kitrel_client_token": b"token-1002",
                               "kitrel_client_token_date": b"1416672000"},
             "share": {"wechat": b"\x00\x01secret"}}
    put("keychain", "items", plistlib.dumps(items, fmt=plistlib.FMT_BINARY))
    put("keychain", "xml", plistlib.dumps(items, fmt=plistlib.FMT_XML))
    put("keychain", "wrong-types", plistlib.dumps({"DROSK_SERVICE": ["a"], "x": 1},
                                                  fmt=plistlib.FMT_BINARY))
    put("keychain", "garbage", b"\x00" * 16)


def bridge():
    queues = {
        "commands": [{"handlerName": "drosk.kitrel.info.login", "data": {"a": 1}, "callbackId": "cb_1"},
                     {"handlerName": "drosk.kitrel.function.back"},
                     {"handlerName": "drosk.kitrel.function.chat", "data": {"receiverid": "20001"}}],
        "unknown": [{"handlerName": "drosk.unknown", "callbackId": "cb_2"}, {"data": "after"}],
        "replies": [{"responseId": "objc_cb_1", "responseData": {"ok": True}},
                    {"responseId": 5}, "text", None],
        "plain": [{"data": {"城市": "杭州"}, "callbackId": "cb_3"}],
        "wrong-types": [{"handlerName": 7, "callbackId": [1], "data": None}],
    }
    for name, queue in queues.items():
        put("web_bridge", name, json.dumps(queue, ensure_ascii=False))
    put("web_bridge", "deep", "[" * 70 + "]" * 70)
    # One message per page command, with the parameters its command reads.
    commands = {
        "login": ("drosk.kitrel.function.login", {"droskid": "20001", "username": "林晓雨"}),
        "device": ("drosk.kitrel.info.device", {}),
        "alipay": ("drosk.kitrel.function.alipay", {"alipayparams": "b3JkZXI%3D", "payment_no": "P1"}),
        "wxpay": ("drosk.kitrel.function.wxpay", {"payment_no": "P2", "appid": "wx1",
                                                  "partnerid": "1", "prepayid": "p",
                                                  "noncestr": "n", "timestamp": "1765600000",
                                                  "package": "Sign=WXPay", "sign": "s"}),
        "uploadpic": ("drosk.kitrel.function.uploadpic", {"operation": "modify_headicon",
                                                          "src_opts": "album"}),
        "gps": ("drosk.kitrel.function.getgps", {}),
        "debug": ("drosk.kitrel.function.debug", {"debug": 1, "url": "https://web.zorvan.example/a",
                                                  "cache_onoff": 0}),
        "album": ("drosk.kitrel.function.show_album_imgs", {"img_arr": [{"url": "a.jpg"}, {"url": None}],
                                                           "index": "1"}),
        "netstatus": ("drosk.kitrel.info.netstatus", {}),
        "bind": ("drosk.kitrel.function.bind_account", {"platform": "sina"}),
        "bottombar": ("drosk.kitrel.function.showbottombar", {"show": "0"}),
        "switch": ("drosk.kitrel.function.switchtopage", {"page": "mine"}),
        "shareurl": ("drosk.kitrel.function.shareurl", {"title": "杭州外拍", "qrcodeurl": "q.png"}),
        "sharecard": ("drosk.kitrel.function.sharecard", {"title": "模特卡", "pic": "c.jpg"}),
        "eventtongji": ("drosk.kitrel.function.eventtongji", {"id": "click_1"}),
        "moduletongji": ("drosk.kitrel.function.moduletongji", {"pid": "1", "mid": "2", "rm": "x"}),
        "callphone": ("drosk.kitrel.function.callphone", {"number": "138-0000-0000"}),
        "openlink": ("drosk.kitrel.function.openlink", {"url": "https://web.zorvan.example/b"}),
        "openloginpage": ("drosk.kitrel.function.openloginpage", {}),
        "qrcodescan": ("drosk.kitrel.function.qrcodescan", {}),
        "openchatlist": ("drosk.kitrel.function.openchatlist", {}),
    }
    for name, (command, data) in commands.items():
        put("web_bridge", "command-" + name, json.dumps(
            [{"handlerName": command, "data": data, "callbackId": "cb_" + name}], ensure_ascii=False))


def catalogues():
    json_readers = ["decorate.json", "frame.json", "heka.json", "puzzle.json", "classified.json",
                    "class.json", "onekey.json", None, None, "frame_new.json",
                    "classified_new.json", "class.json", "custom_word.json", "common.json"]
    for index, name in enumerate(json_readers):
        if name:
            put("catalogue_json", "%02d-%s" % (index, name), bytes([index]) + fixture("maker_service", name))
    put("catalogue_json", "wrong-types", b"\x00" + b'{"list":[{"id":[1],"name":null}],"total":"x"}')
    xml_readers = ["decorate.xml", "class.xml", "cover.xml", None, None, "recommend_apps.xml",
                   "topic_list.xml", "greetings.xml", "settings.xml"]
    for index, name in enumerate(xml_readers):
        if name:
            put("catalogue_xml", "%02d-%s" % (index, name), bytes([index]) + fixture("maker_service", name))
    frames = ("<frames><frame><no>1</no><name>春节</name><type>2</type><size>3</size><res_count>2"
              "</res_count><thumb>t.png</thumb><thumb_120>t120.png</thumb_120><bkcolor>#fff"
              "</bkcolor><res><pic>a.png</pic><pic>b.png</pic></res><texts><text>福</text></texts>"
              "</frame></frames>")
    for index in (2, 3, 4):
        put("catalogue_xml", "%02d-frames" % index, bytes([index]) + frames.encode())
    put("catalogue_xml", "entity", b"\x00<!DOCTYPE x [<!ENTITY a \"aaaa\">]><xml><result>&a;</result></xml>")


def service_calls():
    # First byte: the call (see service_call_fuzzer.cpp), then the answer every host gives.
    answers = [
        (0, "icon-name", {"code": "0", "data": {"value": {"nickname": "林晓雨", "icon": "h/1001.jpg"}}}),
        (1, "complaint", {"code": 0}),
        (2, "zip-url", {"code": "0", "url": "https://img.zorvan.example/a.jpg"}),
        (3, "zip-list", {"url": ["https://img.zorvan.example/a.jpg", "https://img.zorvan.example/b.jpg"]}),
        (3, "zip-list-mixed", {"code": "0", "url": ["a.jpg", 2, None]}),
        (4, "chat-text", {"code": "1"}),
        (5, "chat-picture-again", {"code": "10", "file_url": "p/1.jpg", "file_small_url": "p/1s.jpg"}),
        (6, "chat-voice", {"code": 3, "file_url": "v/1.mp3"}),
        (7, "confirmations", {"data": {"value": [{"date": "2026-12-20", "city": "杭州"}, 1]}}),
    ]
    for index, name, answer in answers:
        put("service_call", "%02d-%s" % (index, name),
            bytes([index]) + json.dumps(answer, ensure_ascii=False).encode())
    put("service_call", "07-wrong-types", b"\x07" + b'{"data":{"value":{"a":1}}}')
    put("service_call", "05-not-json", b"\x05" + b"<html>502</html>")


def request_utilities():
    # First byte: the call (see request_utility_fuzzer.cpp), then the answer every host gives.
    answers = [
        (0, "check_page_show.json"), (1, "get_hot_ad.json"), (2, "get_hot_data.json"),
        (3, "get_hot_list.json"), (4, "found_full.json"), (5, "search.json"),
        (6, "search_tag.json"), (7, "get_fiend_total.json"), (8, "get_fiend_list.json"),
        (9, "check_chat_pass.json"), (10, "card/full.json"), (11, "set_user_follow.json"),
        (12, "get_user_follow.json"), (13, "edit_user.json"), (14, "edit_user_post.json"),
        (15, "login.json"), (16, "sent_verify_code.json"), (17, "verify_phone_code.json"),
        (18, "login_refused.json"),
    ]
    for index, name in answers:
        put("request_utility", "%02d-%s" % (index, name.replace("/", "-")),
            bytes([index]) + fixture("service", *name.split("/")))
    put("request_utility", "19-paid", b"\x13" + b'{"status":"1"}')
    put("request_utility", "19-status-null", b"\x13" + b'{"status":null}')
    put("request_utility", "02-wrong-types", b"\x02" + b'{"code":"200","data":{"list":[1,"a",null]}}')


def maker_push_partner():
    # First byte: the call (see maker_push_partner_fuzzer.cpp), then the answer.
    answers = [(0, "status_ok.xml"), (1, "recommend.xml"), (2, "content_push.json"),
               (3, "game.json"), (4, "game.json"), (5, "wap.xml"), (6, "onereg.xml"),
               (7, "bind.json")]
    for index, name in answers:
        put("maker_push_partner", "%02d-%s" % (index, name), bytes([index]) + fixture("maker_service", name))
    put("maker_push_partner", "00-refused", b"\x00" + fixture("maker_service", "refused.xml"))
    put("maker_push_partner", "05-cut", b"\x05" + b"<root><wap")


def kit_answers():
    contacts = fixture("service", "app_get_user_icon.json")
    put("contacts_answer", "answer", contacts)
    put("contacts_answer", "odd-ids", json.dumps({"code": 0, "result": [
        {"drosk_id": "../1001", "nickname": "林"}, {"drosk_id": 1002, "nickname": None,
        "user_icon": "h.jpg"}, {"drosk_id": "1" * 21}, "1003", None]}, ensure_ascii=False))
    put("contacts_answer", "refused", '{"code":"1","result":[]}')
    put("scan_lookup", "known", fixture("service", "get_info_url.json"))
    put("scan_lookup", "unknown", '{"result_data":{"code":"0","url":"https://x/"}}')
    put("scan_lookup", "wrong-types", '{"result_data":{"code":1,"url":["a"],"wifi_url":null}}')
    put("scan_lookup", "not-json", "<html>502</html>")


if __name__ == "__main__":
    for make in (plists, keyed_archives, service_answers, urls, zips, pictures, voices, chats,
                 upload_replies, keychains, bridge, catalogues, service_calls, request_utilities,
                 maker_push_partner, kit_answers):
        make()
    sys.exit(0)
