#include "core/suppliers/UrlRecord.h"

#include "core/suppliers/FileLocation.h"
#include "tests/support/Soak.h"
#include "tests/support/Words.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace corvix {
namespace {

// RFC 3986, 5.4.1 and 5.4.2: against http://a/b/c/d;p?q; each reference with its target.
TEST(UrlRecord, ResolvesTheExamplesOfTheStandard) {
  testing_support::Words examples(
      LR"(
g:h g:h                      g http://a/b/c/g             ./g http://a/b/c/g             g/ http://a/b/c/g/
/g http://a/g                //g http://g                 ?y http://a/b/c/d;p?y          g?y http://a/b/c/g?y
#s http://a/b/c/d;p?q#s      g#s http://a/b/c/g#s         g?y#s http://a/b/c/g?y#s       ;x http://a/b/c/;x
g;x http://a/b/c/g;x         g;x?y#s http://a/b/c/g;x?y#s                                . http://a/b/c/
./ http://a/b/c/             .. http://a/b/               ../ http://a/b/                ../g http://a/b/g
../.. http://a/              ../../ http://a/             ../../g http://a/g             ../../../g http://a/g
../../../../g http://a/g     /./g http://a/g              /../g http://a/g               g. http://a/b/c/g.
.g http://a/b/c/.g           g.. http://a/b/c/g..         ..g http://a/b/c/..g           ./../g http://a/b/g
./g/. http://a/b/c/g/        g/./h http://a/b/c/g/h       g/../h http://a/b/c/h          g;x=1/./y http://a/b/c/g;x=1/y
g;x=1/../y http://a/b/c/y    g?y/./x http://a/b/c/g?y/./x g?y/../x http://a/b/c/g?y/../x g#s/./x http://a/b/c/g#s/./x
g#s/../x http://a/b/c/g#s/../x                            http:g http:g)");
  const UrlRecord base(L"http://a/b/c/d;p?q");
  EXPECT_EQ(base.resolve(L"").text().view(), L"http://a/b/c/d;p?q");
  int count = 0;
  for (std::wstring reference, target; examples >> reference >> target; ++count)
    EXPECT_EQ(base.resolve(reference).text().view(), target) << "reference " << reference.c_str();
  EXPECT_EQ(count, 41);
}

TEST(UrlRecord, ResolvesAgainstOtherBases) {
  testing_support::Words rows(
      LR"(
http://h g http://h/g                    http://h?q #f http://h?q#f         a:b/c ../../d a:/d
a:/b ..//x a:/.//x                       file:///C:/a/b /x file:///C:/x     file:///C:/a/b ../../../x file:///C:/x
file:///C:/a/b /D:/x file:///D:/x        file:///C:/a/b //s/x file://s/x
file:///C: x file:///C:/x                file:///C: ../x file:///C:/x        file:c| x/ file:c|/x/
file:///C:/a /D:/../x file:///D:/x       file:///C:/a/b D|/x file:///D|/x    x:a file:///C:/../x file:///C:/x
file:///a file:///C:/a/../.. file:///C:/ file:///C:/a ///D:/.. file:///D:/   file:a c|/../x file:c|/x
file:///C: D: D:                         x/y ./a:b x/a:b                    x ./a:b ./a:b
x z/../a:b ./a:b                         x ./1a:b 1a:b                      x ./a/b:c a/b:c
x z/../g g                               x/y ../../g g                      /x/y ../../g /g
x z/.. ./                                /x .. /)");
  for (std::wstring base, reference, target; rows >> base >> reference >> target;)
    EXPECT_EQ(UrlRecord(base).resolve(reference).text().view(), target) << base.c_str() << " " << reference.c_str();
  EXPECT_EQ(UrlRecord().resolve(L"../g").text().view(), L"g");
  EXPECT_EQ(UrlRecord().resolve(L"./a:b?c#d").text().view(), L"./a:b?c#d");
}

// Scheme, User, Password, Host, Port, Drive, Directory, BaseName, Extension, Parameters, Query, Fragment; - is none.
TEST(UrlRecord, TakesLocationsApart) {
  using enum UrlPart;
  const struct {
    const wchar_t *text, *parts;
  } rows[] = {
      {L"ftp://ann:secret@host.org:21/a/b/c.tar.gz;type=i?x=1#top",
       L"ftp,ann,secret,host.org,21,-,/a/b/,c.tar,gz,type=i,x=1,top,"},
      {L"http://h", L"http,-,-,h,-,-,,,-,-,-,-,"},
      {L"http://@h:/?#", L"http,,-,h,,-,/,,-,-,,,"},
      {L"http://u:p:q@h@[::1]:80/.x", L"http,u,p:q@h,[::1],80,-,/,.x,-,-,-,-,"},
      {L"http://ann@home:secret@h", L"http,ann@home,secret,h,-,-,,,-,-,-,-,"},
      {L"http://a@b:80", L"http,a,-,b,80,-,,,-,-,-,-,"},
      {L"http://[::1]", L"http,-,-,[::1],-,-,,,-,-,-,-,"},
      {L"file:///C:/d/e;f.txt", L"file,-,-,,-,C:,/d/,e;f,txt,-,-,-,"},
      {L"FILE:c|", L"FILE,-,-,-,-,c|,,,-,-,-,-,"},
      {L"http:/C:/x", L"http,-,-,-,-,-,/C:/,x,-,-,-,-,"},
      {L"mailto:a@b.c", L"mailto,-,-,-,-,-,,a@b,c,-,-,-,"},
      {L"1a:b", L"-,-,-,-,-,-,,1a:b,-,-,-,-,"},
      {L"a.b/c?d/e.f#g?h", L"-,-,-,-,-,-,a.b/,c,-,-,d/e.f,g?h,"},
      {L"x;a.b/y;c;d.e", L"-,-,-,-,-,-,x;a.b/,y,-,c;d.e,-,-,"},
      {L"//", L"-,-,-,,-,-,,,-,-,-,-,"},
  };
  for (const auto& row : rows) {
    const UrlRecord url{std::wstring_view(row.text)};
    std::wstring parts;
    for (UrlPart part :
         {Scheme, User, Password, Host, Port, Drive, Directory, BaseName, Extension, Parameters, Query, Fragment})
      parts += (url.has(part) ? std::wstring(url.part(part)) : L"-") + L",";
    EXPECT_EQ(parts, row.parts) << row.text;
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
      {L"//h/d/a.txt", UrlPart::FileName, nullptr, nullptr},
  };
  for (const auto& row : rows) {
    UrlRecord url{std::wstring_view(row.before)};
    EXPECT_EQ(row.value ? url.set(row.part, row.value) : url.remove(row.part), row.after != nullptr) << row.before;
    EXPECT_EQ(url.text().view(), row.after ? row.after : row.before) << row.before;
  }
}

using Parts = std::vector<std::optional<std::wstring>>;

Parts partsOf(const UrlRecord& url) {
  Parts parts(UrlRecord::kParts);
  for (u32 i = 0; i < UrlRecord::kParts; ++i)
    if (url.has(static_cast<UrlPart>(i))) parts[i] = url.part(static_cast<UrlPart>(i));
  return parts;
}

// Which components go along when one changes: those that it lies in or that lie in it.
std::vector<UrlPart> familyOf(UrlPart part) {
  using enum UrlPart;
  switch (part) {
    case Authority:
      return {Authority, UserInfo, User, Password, Host, Port};
    case UserInfo:
      return {Authority, UserInfo, User, Password};
    case User:
    case Password:
      return {Authority, UserInfo, part};
    case Host:
    case Port:
      return {Authority, part};
    case Path:
      return {Path, Drive, Directory, FileName, BaseName, Extension, Parameters};
    case Drive:
    case Directory:
    case Parameters:
      return {Path, part};
    case FileName:
      return {Path, FileName, BaseName, Extension};
    case BaseName:
    case Extension:
      return {Path, FileName, part};
    default:
      return {part};
  }
}

// Every component, with every character in several places, in locations of every shape: what is answered with true is
// what the text then says, and nothing else has changed; what is refused has changed nothing.
TEST(UrlRecord, SetsNothingBesides) {
  const wchar_t* const locations[] = {L"http://u:p@h:1/d/b.e;p?q#f",
                                      L"http://h",
                                      L"http://h/",
                                      L"//h/x",
                                      L"//h",
                                      L"/d/b",
                                      L"d/b.e",
                                      L"b",
                                      L"",
                                      L"file:///C:/d/b.e",
                                      L"file:///C:",
                                      L"file:C:/x;y.z",
                                      L"file:/d/a;b",
                                      L"http:/C:/x",
                                      L"http:x;y",
                                      L"a.b.c",
                                      L"http://u@h",
                                      L"//[::1]:80/x",
                                      L"x?q",
                                      L"#f",
                                      L"s:",
                                      L"http://@:/"};
  std::vector<std::wstring> values = {L"",    L"//",  L"//x",   L"/C:/", L"C:",    L"a:b",  L"a/",
                                      L"/a/", L"/",   L"..",    L"a.b",  L"x;y.z", L"::1",  L"[::1]",
                                      L"[",   L"a@b", L"a@b:c", L"%41",  L"file",  L"FILE", L"/\u20ac/"};
  for (wchar_t c = 0; c < 130; ++c) values.insert(values.end(), {{c}, {L'a', c}, {c, L'a'}, {L'/', c, L'/'}});
  int done = 0;
  for (const wchar_t* location : locations) {
    for (u32 i = 0; i < UrlRecord::kParts; ++i) {
      const auto part = static_cast<UrlPart>(i);
      for (std::size_t v = 0; v <= values.size(); ++v) {
        const UrlRecord before{std::wstring_view(location)};
        UrlRecord url(before);
        const bool removes = v == values.size();
        const bool isDone = removes ? url.remove(part) : url.set(part, values[v]);
        done += isDone;
        Parts expected = partsOf(before);
        const Parts actual = partsOf(url);
        ASSERT_EQ(actual, partsOf(UrlRecord(url.text())));
        if (isDone) {
          ASSERT_EQ(actual[i].has_value(), !removes);
          ASSERT_TRUE(removes || url.value(part).view() == values[v]);
          const UrlPart changed = !removes                ? part
                                  : part == UrlPart::User ? UrlPart::UserInfo
                                  : part == UrlPart::Host ? UrlPart::Authority
                                                          : part;
          for (const UrlPart each : familyOf(changed))
            expected[static_cast<u32>(each)] = actual[static_cast<u32>(each)];
        }
        ASSERT_EQ(actual, expected) << location << " part " << i << " value "
                                    << (removes ? L"none" : values[v].c_str());
      }
    }
  }
  EXPECT_GT(done, 40000);
}

TEST(UrlRecord, LeavesADriveAsItIsWhenItEscapes) {
  EXPECT_EQ(UrlRecord(L"file:///C|/a|b").escapedText().view(), L"file:///C|/a%7Cb");
}

// Texts of the characters that matter, in any order: the parts tile the text, nothing strange can get into a
// request, and going up never leaves what it may not leave.
TEST(UrlRecord, TakesAnyText) {
  std::mt19937 random(7);
  const std::wstring characters(L"a%4:/@?#[].;|\\ \xD83D\xDE00\r\u00e4C\0", 21);
  for (int round = 0; round < testing_support::soak(20000, 5000000); ++round) {
    std::wstring text = round % 3 == 0 ? L"file:" : round % 3 == 1 ? L"x://" : L"";
    for (auto length = random() % 24; length > 0; --length) text += characters[random() % characters.size()];
    const UrlRecord url{std::wstring_view(text)};
    ASSERT_EQ(url.text().view(), text);
    std::size_t tiled = url.part(UrlPart::Path).size();
    for (const UrlPart part : {UrlPart::Scheme, UrlPart::Authority, UrlPart::Query, UrlPart::Fragment})
      if (url.has(part)) tiled += url.part(part).size() + (part == UrlPart::Authority ? 2 : 1);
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
