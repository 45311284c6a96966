#include "core/suppliers/UrlRecord.h"

#include "core/suppliers/FileLocation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvix {
namespace {

constexpr wchar_t kNone[] = L"(none)";

std::wstring shown(const UrlRecord& url, UrlPart part) { return url.has(part) ? std::wstring(url.part(part)) : kNone; }

// RFC 3986, 5.4.1 and 5.4.2: against http://a/b/c/d;p?q
TEST(UrlRecord, ResolvesTheExamplesOfTheStandard) {
  const struct {
    const wchar_t* reference;
    const wchar_t* target;
  } rows[] = {
      {L"g:h", L"g:h"},
      {L"g", L"http://a/b/c/g"},
      {L"./g", L"http://a/b/c/g"},
      {L"g/", L"http://a/b/c/g/"},
      {L"/g", L"http://a/g"},
      {L"//g", L"http://g"},
      {L"?y", L"http://a/b/c/d;p?y"},
      {L"g?y", L"http://a/b/c/g?y"},
      {L"#s", L"http://a/b/c/d;p?q#s"},
      {L"g#s", L"http://a/b/c/g#s"},
      {L"g?y#s", L"http://a/b/c/g?y#s"},
      {L";x", L"http://a/b/c/;x"},
      {L"g;x", L"http://a/b/c/g;x"},
      {L"g;x?y#s", L"http://a/b/c/g;x?y#s"},
      {L"", L"http://a/b/c/d;p?q"},
      {L".", L"http://a/b/c/"},
      {L"./", L"http://a/b/c/"},
      {L"..", L"http://a/b/"},
      {L"../", L"http://a/b/"},
      {L"../g", L"http://a/b/g"},
      {L"../..", L"http://a/"},
      {L"../../", L"http://a/"},
      {L"../../g", L"http://a/g"},
      {L"../../../g", L"http://a/g"},
      {L"../../../../g", L"http://a/g"},
      {L"/./g", L"http://a/g"},
      {L"/../g", L"http://a/g"},
      {L"g.", L"http://a/b/c/g."},
      {L".g", L"http://a/b/c/.g"},
      {L"g..", L"http://a/b/c/g.."},
      {L"..g", L"http://a/b/c/..g"},
      {L"./../g", L"http://a/b/g"},
      {L"./g/.", L"http://a/b/c/g/"},
      {L"g/./h", L"http://a/b/c/g/h"},
      {L"g/../h", L"http://a/b/c/h"},
      {L"g;x=1/./y", L"http://a/b/c/g;x=1/y"},
      {L"g;x=1/../y", L"http://a/b/c/y"},
      {L"g?y/./x", L"http://a/b/c/g?y/./x"},
      {L"g?y/../x", L"http://a/b/c/g?y/../x"},
      {L"g#s/./x", L"http://a/b/c/g#s/./x"},
      {L"g#s/../x", L"http://a/b/c/g#s/../x"},
      {L"http:g", L"http:g"},
  };
  const UrlRecord base(L"http://a/b/c/d;p?q");
  for (const auto& row : rows)
    EXPECT_EQ(base.resolve(row.reference).text().view(), row.target) << "reference " << row.reference;
}

TEST(UrlRecord, ResolvesAgainstOtherBases) {
  const struct {
    const wchar_t* base;
    const wchar_t* reference;
    const wchar_t* target;
  } rows[] = {
      {L"http://h", L"g", L"http://h/g"},
      {L"http://h?q", L"#f", L"http://h?q#f"},
      {L"a:b/c", L"../../d", L"a:/d"},
      {L"a:/b", L"..//x", L"a:/.//x"},  // no authority comes into being
      {L"", L"../g", L"g"},
      {L"file:///C:/a/b", L"../../../x", L"file:///C:/x"},
      {L"file:///C:/a/b", L"/x", L"file:///C:/x"},
      {L"file:///C:/a/b", L"/D:/x", L"file:///D:/x"},
      {L"file:///C:/a/b", L"//s/x", L"file://s/x"},
      {L"file:///a/b", L"../../x", L"file:///x"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(UrlRecord(row.base).resolve(row.reference).text().view(), row.target) << row.base << " " << row.reference;
}

// Scheme, User, Password, Host, Port, Drive, Directory, BaseName, Extension, Parameters, Query, Fragment.
TEST(UrlRecord, TakesLocationsApart) {
  constexpr UrlPart kShown[] = {UrlPart::Scheme,    UrlPart::User,       UrlPart::Password,  UrlPart::Host,
                                UrlPart::Port,      UrlPart::Drive,      UrlPart::Directory, UrlPart::BaseName,
                                UrlPart::Extension, UrlPart::Parameters, UrlPart::Query,     UrlPart::Fragment};
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> parts;
  } rows[] = {
      {L"ftp://ann:secret@host.org:21/a/b/c.tar.gz;type=i?x=1#top",
       {L"ftp", L"ann", L"secret", L"host.org", L"21", kNone, L"/a/b/", L"c.tar", L"gz", L"type=i", L"x=1", L"top"}},
      {L"http://h", {L"http", kNone, kNone, L"h", kNone, kNone, L"", L"", kNone, kNone, kNone, kNone}},
      {L"http://@h:/?#", {L"http", L"", kNone, L"h", L"", kNone, L"/", L"", kNone, kNone, L"", L""}},
      {L"http://u:p:q@h@[::1]:80/.x",
       {L"http", L"u", L"p:q@h", L"[::1]", L"80", kNone, L"/", L".x", kNone, kNone, kNone, kNone}},
      {L"http://[::1]", {L"http", kNone, kNone, L"[::1]", kNone, kNone, L"", L"", kNone, kNone, kNone, kNone}},
      {L"file:///C:/d/e;f.txt",
       {L"file", kNone, kNone, L"", kNone, L"C:", L"/d/", L"e;f", L"txt", kNone, kNone, kNone}},
      {L"FILE:c|", {L"FILE", kNone, kNone, kNone, kNone, L"c|", L"", L"", kNone, kNone, kNone, kNone}},
      {L"http:/C:/x", {L"http", kNone, kNone, kNone, kNone, kNone, L"/C:/", L"x", kNone, kNone, kNone, kNone}},
      {L"mailto:a@b.c", {L"mailto", kNone, kNone, kNone, kNone, kNone, L"", L"a@b", L"c", kNone, kNone, kNone}},
      {L"1a:b", {kNone, kNone, kNone, kNone, kNone, kNone, L"", L"1a:b", kNone, kNone, kNone, kNone}},
      {L"a.b/c?d/e.f#g?h", {kNone, kNone, kNone, kNone, kNone, kNone, L"a.b/", L"c", kNone, kNone, L"d/e.f", L"g?h"}},
      {L"x;a.b/y;c;d.e", {kNone, kNone, kNone, kNone, kNone, kNone, L"x;a.b/", L"y", kNone, L"c;d.e", kNone, kNone}},
      {L"//", {kNone, kNone, kNone, L"", kNone, kNone, L"", L"", kNone, kNone, kNone, kNone}},
      {L"", {kNone, kNone, kNone, kNone, kNone, kNone, L"", L"", kNone, kNone, kNone, kNone}},
  };
  for (const auto& row : rows) {
    const UrlRecord url{std::wstring_view(row.text)};
    for (std::size_t i = 0; i < std::size(kShown); ++i)
      EXPECT_EQ(shown(url, kShown[i]), row.parts[i]) << row.text << ", part " << static_cast<int>(kShown[i]);
  }
}

TEST(UrlRecord, EscapesByComponentAndUnescapesWhatIsUtf8) {
  const struct {
    UrlPart part;
    std::wstring plain;
    const wchar_t* escaped;
  } rows[] = {
      {UrlPart::Path, L"/a b/c?d;e", L"/a%20b/c%3Fd;e"},
      {UrlPart::FileName, L"a/b;c.d", L"a%2Fb%3Bc.d"},
      {UrlPart::Extension, L"t.x", L"t%2Ex"},
      {UrlPart::User, L"a:b@c", L"a%3Ab%40c"},
      {UrlPart::Password, L"a:b@c", L"a:b%40c"},
      {UrlPart::Query, L"a/b?c#d%41", L"a/b?c%23d%2541"},
      {UrlPart::Port, L"8a", L"8%61"},
      {UrlPart::Path, L"\u00e4\u20ac\U0001F600", L"%C3%A4%E2%82%AC%F0%9F%98%80"},
      {UrlPart::Path, std::wstring(L"a\0\r\n", 4), L"a%00%0D%0A"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(UrlRecord::escape(row.part, row.plain).view(), row.escaped);
    EXPECT_EQ(UrlRecord::unescape(row.escaped).view(), row.plain);
  }
  EXPECT_EQ(UrlRecord::escape(UrlPart::Path, L"\xD83D!").view(), L"%EF%BF%BD!") << "half a pair";
  // None of these is UTF-8: a lone trail and lead, over-long forms, a surrogate, past the end of Unicode, no escape.
  for (const wchar_t* text : {L"%80", L"%C3", L"%C3%41", L"%C0%80", L"%E0%80%AF", L"%ED%A0%80", L"%F4%90%80%80", L"%",
                              L"%4", L"%4G", L"%F0%9F%98"})
    EXPECT_EQ(UrlRecord::unescape(text).view(), std::wstring_view(text) == L"%C3%41" ? L"%C3A" : text);
}

TEST(UrlRecord, SetsAndRemovesComponents) {
  const struct {
    const wchar_t* before;
    UrlPart part;
    const wchar_t* value;  // null removes
    const wchar_t* after;  // null: refused
  } rows[] = {
      {L"http://h/p", UrlPart::Query, L"a=b#c", L"http://h/p?a=b%23c"},
      {L"http://h/p?q#f", UrlPart::Query, nullptr, L"http://h/p#f"},
      {L"http://h/p#f", UrlPart::Fragment, nullptr, L"http://h/p"},
      {L"http://h/p", UrlPart::User, L"a@b", L"http://a%40b@h/p"},
      {L"http://u@h/p", UrlPart::Password, L"x", L"http://u:x@h/p"},
      {L"http://h/p", UrlPart::Password, L"x", nullptr},
      {L"http://u:x@h:1/p", UrlPart::User, nullptr, L"http://h:1/p"},
      {L"http://h/p", UrlPart::Port, L"80", L"http://h:80/p"},
      {L"http://h/p", UrlPart::Scheme, L"1x", nullptr},
      {L"/p", UrlPart::Scheme, L"ftp", L"ftp:/p"},
      {L"/p", UrlPart::Host, L"h", L"//h/p"},
      {L"p", UrlPart::Host, L"h", nullptr},
      {L"http:/p", UrlPart::Path, L"//x", nullptr},
      {L"//h/d/a.txt", UrlPart::Extension, L"pdf", L"//h/d/a.pdf"},
      {L"//h/d/a.txt", UrlPart::FileName, L"x/y", L"//h/d/x%2Fy"},
      {L"//h/d/a.txt", UrlPart::FileName, nullptr, nullptr},
  };
  for (const auto& row : rows) {
    UrlRecord url{std::wstring_view(row.before)};
    EXPECT_EQ(row.value ? url.set(row.part, row.value) : url.remove(row.part), row.after != nullptr) << row.before;
    EXPECT_EQ(url.text().view(), row.after ? row.after : row.before) << row.before;
  }
}

// Texts of the characters that matter, in any order: the parts tile the text, nothing strange can get into a
// request, and going up never leaves what it may not leave.
TEST(UrlRecord, TakesAnyText) {
  std::mt19937 random(7);
  const std::wstring characters(L"a%4:/@?#[].;|\\ \xD83D\xDE00\r\u00e4C\0", 21);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text = round % 3 == 0 ? L"file:" : round % 3 == 1 ? L"x://" : L"";
    for (auto length = random() % 24; length > 0; --length) text += characters[random() % characters.size()];
    const UrlRecord url{std::wstring_view(text)};
    ASSERT_EQ(url.text().view(), text);
    std::size_t tiled = url.part(UrlPart::Path).size();
    if (url.has(UrlPart::Scheme)) tiled += url.part(UrlPart::Scheme).size() + 1;
    if (url.has(UrlPart::Authority)) tiled += url.part(UrlPart::Authority).size() + 2;
    if (url.has(UrlPart::Query)) tiled += url.part(UrlPart::Query).size() + 1;
    if (url.has(UrlPart::Fragment)) tiled += url.part(UrlPart::Fragment).size() + 1;
    ASSERT_EQ(tiled, text.size());
    const WideString escaped = url.escapedText();
    for (const wchar_t c : escaped.view()) ASSERT_TRUE(c > 32 && c < 127);
    const UrlRecord resolved = UrlRecord(L"http://h/a/b?q").resolve(text);
    if (!url.has(UrlPart::Scheme) && !url.has(UrlPart::Authority)) {
      ASSERT_EQ(resolved.part(UrlPart::Host), L"h");
      ASSERT_EQ((L"/" + std::wstring(resolved.part(UrlPart::Path)) + L"/").find(L"/../"), std::wstring::npos);
    }
    const std::wstring path(pathOfLocation(url).view());
    ASSERT_EQ(path.find(L'\0'), std::wstring::npos);
    ASSERT_EQ(path.find(L':', 2), std::wstring::npos);
  }
}

TEST(UrlRecord, StaysLinearInHugeTexts) {
  std::wstring up = L"http://" + std::wstring(1 << 20, L'h');
  for (int i = 0; i < 1 << 19; ++i) up += L"/..";
  EXPECT_EQ(UrlRecord().resolve(up).part(UrlPart::Path), L"/");
  EXPECT_EQ(UrlRecord(std::wstring(4 << 20, L':')).escapedText().length(), 4u << 20);
}

}  // namespace
}  // namespace corvix
