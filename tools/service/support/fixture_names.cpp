/*
 * Builds stable Chinese-style names from an integer, so that answers made by rule can show the
 * same person for the same index. Each function reduces the absolute value of n modulo the size of
 * its table. model pairs the family name with the given name at the same index, and photographer
 * shifts the family name by 7.
 */
#include "support/fixture_names.h"

#include <array>

namespace zorvan::testing {
namespace {

constexpr std::array<const char*, 60> kSurnames = {
    "林", "陈", "周", "苏", "王", "李", "张", "刘", "杨", "黄", "赵", "吴", "徐", "孙", "胡",
    "朱", "高", "何", "郭", "马", "罗", "梁", "宋", "郑", "谢", "韩", "唐", "冯", "于", "董",
    "萧", "程", "曹", "袁", "邓", "许", "傅", "沈", "曾", "彭", "吕", "蒋", "蔡", "贾", "丁",
    "魏", "薛", "叶", "阎", "余", "潘", "杜", "戴", "夏", "钟", "汪", "田", "任", "姜", "范"};
constexpr std::array<const char*, 20> kModelGiven = {
    "小雨", "晴",   "蔓",   "可",   "雅婷", "思琪", "欣然", "梦瑶", "诗涵", "语桐",
    "若曦", "佳怡", "静怡", "婉清", "芷若", "一诺", "沐晨", "安琪", "采薇", "雨萱"};
constexpr std::array<const char*, 15> kPhotographerGiven = {"一帆", "子轩", "浩然", "明轩", "凯",
                                                            "默",   "思远", "晓峰", "俊杰", "宇航",
                                                            "立行", "博文", "天佑", "志远", "嘉树"};

}  // namespace

std::string FixtureNames::surname(int n) {
    return kSurnames[static_cast<std::size_t>(n < 0 ? -n : n) % kSurnames.size()];
}

std::string FixtureNames::model(int n) {
    // Given names cycle every 20 and family names every 60, so none repeats below 60.
    return surname(n) + kModelGiven[static_cast<std::size_t>(n < 0 ? -n : n) % kModelGiven.size()];
}

// With that shift, photographer(0) takes family name 7 and given name 0, so for any n ≥ 0 a model
// and a photographer with the same n get different family names.
std::string FixtureNames::photographer(int n) {
    return surname(n + 7) +
           kPhotographerGiven[static_cast<std::size_t>(n < 0 ? -n : n) % kPhotographerGiven.size()];
}

}  // namespace zorvan::testing
