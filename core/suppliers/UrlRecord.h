// UrlRecord: a location (a URL, or a reference relative to one) taken apart into sixteen components, and put
// together again. Any text can be taken apart; nothing raises an error. The record owns its text.
//
//   ftp://ann:secret@host.org:21/a/b/c.tar.gz;type=i?x=1#top
//
//   Scheme      ftp                           Drive       of "file" locations only: the C: of /C:/a/b
//   Authority   ann:secret@host.org:21        Directory   /a/b/
//   UserInfo    ann:secret                    FileName    c.tar.gz
//   User        ann                           BaseName    c.tar
//   Password    secret                        Extension   gz
//   Host        host.org                      Parameters  type=i   (a ";" is nothing special in "file" locations)
//   Port        21                            Query       x=1
//   Path        /a/b/c.tar.gz;type=i          Fragment    top
//
// Each component has a set of characters that may stand in it; `escape` writes all others as "%" and the two
// hexadecimal digits of each byte of their UTF-8. A component that is there may be empty: "http://h?" has a
// query and "http://h" has none. Path, Directory, FileName and BaseName are always there.
#pragma once

#include "core/baselib/text/WideString.h"

#include <string_view>

namespace corvix {

enum class UrlPart {
  Scheme,
  Authority,
  UserInfo,
  User,
  Password,
  Host,
  Port,
  Path,
  Drive,
  Directory,
  FileName,
  BaseName,
  Extension,
  Parameters,
  Query,
  Fragment,
};

class CORVIX_API UrlRecord {
 public:
  static constexpr u32 kParts = 16;

  UrlRecord() { parse({}); }
  explicit UrlRecord(std::wstring_view text) { parse(text); }

  void parse(std::wstring_view text);

  // The location as it was written.
  const WideString& text() const noexcept { return text_; }

  // The same with everything escaped that may not stand where it stands, for those who are strict: printable
  // ASCII without blanks. Escapes that are there stay.
  WideString escapedText() const;

  bool has(UrlPart part) const noexcept { return span(part).start != kAbsent; }

  // As written, escapes included; empty if it is not there. Valid until the record changes or goes.
  std::wstring_view part(UrlPart part) const noexcept {
    return has(part) ? std::wstring_view{text_.c_str() + span(part).start, span(part).length} : std::wstring_view();
  }

  // Unescaped.
  WideString value(UrlPart wanted) const { return unescape(part(wanted)); }

  // Gives a component another value, which is plain and is escaped here. Afterwards the text means just that: taken
  // apart again, the component is the value, those that it lies in or that lie in it go with it, and every other is
  // what it was. False, and nothing changes, where no text does so. Refused are, among others:
  //
  //   a password without a user, an extension without a file name, a drive where there is none
  //   a host before a path without a slash; a host with a bare colon, unless a port follows it
  //   a path or a directory that would run into a host or a drive, or be read as an authority or a scheme
  //   a base name with a dot that has no extension behind it
  //   "file", or any other scheme in its place, where a drive or a ";" would be read anew
  bool set(UrlPart part, std::wstring_view plain);

  // Takes a component out, with what it consists of; User takes the password along, Host the whole authority. False,
  // and nothing changes, if it is not there or is always there, or if another would become a different one ("tar.gz":
  // what is left would have an extension again).
  bool remove(UrlPart part);

  // The location that a reference, found in this one, means: by RFC 3986, section 5.2, strictly. In "file"
  // locations the drive stays, also where the path goes up or starts anew.
  UrlRecord resolve(std::wstring_view reference) const;

  // Letter case does not matter; `scheme` is in lower case.
  bool isScheme(std::wstring_view scheme) const noexcept;

  // `plain` as it may stand in that component. A lone surrogate becomes U+FFFD.
  static WideString escape(UrlPart part, std::wstring_view plain);

  // Bytes that escapes stand for are UTF-8; an escape that is not, or is no escape at all, stays as it is.
  static WideString unescape(std::wstring_view escaped);

 private:
  static constexpr u32 kAbsent = 0xFFFFFFFF;

  struct Span {
    u32 start = kAbsent;
    u32 length = 0;
    u32 end() const noexcept { return start + length; }
  };

  const Span& span(UrlPart part) const noexcept { return spans_[static_cast<u32>(part)]; }
  void place(UrlPart part, u32 start, u32 end) noexcept { spans_[static_cast<u32>(part)] = {start, end - start}; }
  bool keepsOthers(const UrlRecord& before, UrlPart changed) const noexcept;
  void splitAuthority(u32 start, u32 end) noexcept;
  u32 splitPath(u32 start) noexcept;

  WideString text_;
  Span spans_[kParts];
};

}  // namespace corvix
