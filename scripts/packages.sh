#!/usr/bin/env bash
# Every Debian package the project needs to build, run and test. One per line, with what needs it.
# Sourced by setup.sh; `bash scripts/packages.sh` prints the list.
ZORVAN_PACKAGES=(
    cmake ninja-build g++ pkg-config          # build
    ccache                                    # shared compiler cache between build trees
    libgtest-dev libgmock-dev googletest      # tests
    libbenchmark-dev                          # bench/
    nlohmann-json3-dev                        # JSON values
    libplist-dev                              # user defaults, keyed archives, keychain
    libicu-dev                                # dates in named zones, pinyin sort keys
    libssl-dev                                # MD5, TLS
    zlib1g-dev                                # deflate
    libsqlite3-dev                            # chat database
    libcurl4-openssl-dev                      # HTTP client
    libxml2-dev                               # in-house service library: XML answers read with XPath
    libcpp-httplib-dev                        # loopback HTTP(S) server for tests
    openssl                                   # test CA and certificates
    jq                                        # run.sh: service settings checks
    libcairo2-dev libpango1.0-dev             # drawing and text
    libjpeg-dev libpng-dev                    # pictures
    libqrencode-dev                           # QR code pictures of share links
    libzbar-dev                               # reading QR codes from camera frames
    fonts-wqy-microhei                        # CJK glyphs
    fonts-noto-color-emoji                    # emoji in messages and the emoji keyboard
    libjpeg-turbo-progs netpbm                # picture benchmark anchor (decode, resize, encode)
    libjavascriptcoregtk-4.1-dev              # web engine: script values
    libwebkit2gtk-4.1-dev                     # web view engine (WebKitGTK, GTK 3)
    libjs-jquery                              # web engine tests: a real page library
    libminizip-dev                            # zip archives
    unzip                                     # web package benchmark anchor (unzip -o -q)
    libmosquitto-dev                          # chat connection (MQTT client)
    mosquitto mosquitto-clients               # chat tests and benchmark: the real broker, mosquitto_sub
    libsdl2-dev                               # the desktop window
    libspeex-dev libspeexdsp-dev libogg-dev  # voice messages: Speex frames, preprocessor, Ogg pages
    libmp3lame-dev libmpg123-dev              # MP3 recording and playback
    libasio-dev                               # streamed voice upload socket
    speex                                     # speexenc/speexdec: voice interoperability tests, bench
    libxau-dev                                # web engine: the private display's authority file
    xvfb xdotool imagemagick                  # desktop window tests: private display, clicks, captures
    libxcb1-dev                               # desktop window tests: windows captured in the test
    clang libclang-rt-14-dev                  # fuzz preset: clang, libFuzzer, ASan and UBSan runtimes
    lld                                       # links about three times faster than ld.bfd
    qrencode zbar-tools                       # QR benchmark anchors: qrencode, zbarimg
)
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then printf '%s\n' "${ZORVAN_PACKAGES[@]}"; fi
