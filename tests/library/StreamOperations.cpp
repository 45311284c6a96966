// Streams, their suppliers and locations.
#include "tests/library/PublicOperations.h"

#include "core/baselib/objects/Ref.h"
#include "core/baselib/streams/BufferedOutputStream.h"
#include "core/baselib/streams/ChunkInputStream.h"
#include "core/baselib/streams/FileInputStream.h"
#include "core/baselib/streams/FileOutputStream.h"
#include "core/baselib/streams/MemoryInputStream.h"
#include "core/baselib/streams/MemoryOutputStream.h"
#include "core/baselib/streams/Numbers.h"
#include "core/baselib/streams/StreamCopy.h"
#include "core/baselib/streams/TempStorage.h"
#include "core/baselib/streams/WindowInputStream.h"
#include "core/suppliers/FileLocation.h"
#include "core/suppliers/InternetInputStream_p.h"
#include "core/suppliers/InternetTransfer_p.h"
#include "core/suppliers/KFileSupplier_p.h"
#include "core/suppliers/KHTTPSupplier_p.h"
#include "core/suppliers/KIStreamSupplier_p.h"
#include "core/suppliers/RegisteredStreams.h"
#include "core/suppliers/UrlRecord.h"
#include "core/suppliers/decoding/PackFlateInputStream.h"
#include "core/suppliers/decoding/PackImageInputStream.h"
#include "tests/support/StreamTesting.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace corvix::testing_support {
namespace {

void useMemoryStreams() {
  const auto output = make<BMemoryOutputStream>();
  u32 written = 0;
  for (int i = 0; i < 40; ++i) written += output->write(kLongText, sizeof kLongText);
  EXPECT_EQ(output->size(), written);
  if (!output->setSize(written + 10000)) {
    EXPECT_EQ(output->size(), written);
  }
  output->setSize(written);
  const auto input = make<BMemoryInputStream>(output->data(), output->size(), BMemoryInputStream::Bytes::Copy);
  if (!input->isOpen()) return;
  const auto second = Ref<BMemoryInputStream>::adopt(input->clone());
  char bytes[8];
  const bool isOpen = second && second->isOpen();
  EXPECT_EQ(isOpen ? second->read(bytes, 8) : 0, isOpen ? std::min(8u, written) : 0);
}

void useTempStorage() {
  const auto storage = make<BTempStorage>();
  if (!storage->open()) return;
  const std::string bytes = pattern(10000);
  const u32 written = storage->write(bytes.data(), 10000);
  const auto second = Ref<BTempStorage>::adopt(storage->clone());
  std::string back(10000, 0);
  const u32 got = second->read(back.data(), written);
  EXPECT_EQ(back.compare(0, got, bytes, 0, got), 0);
  storage->setSize(written);
  storage->seek(17);
  const int byte = storage->readByte();
  EXPECT_TRUE(byte == -1 || byte == static_cast<u8>(bytes[17]));
}

void useChunkStream() {
  const std::string bytes = pattern(20000);
  const auto chunks = make<BChunkInputStream>(make<Forward>(bytes, 3000u));
  std::string back(20000, 0);
  const u32 got = chunks->read(back.data(), 20000);
  EXPECT_EQ(back.compare(0, got, bytes, 0, got), 0);
  chunks->seek(5000);
  const int byte = chunks->readByte();
  EXPECT_TRUE(byte == -1 || byte == static_cast<u8>(bytes[5000]));
}

void useFiles() {
  const OwnFile file(L"corvix-swept.bin");
  const std::string bytes = pattern(6000);
  u32 written = 0;
  {
    const auto output = make<BFileOutputStream>();
    if (!output->open(file.path())) return;
    written = output->write(bytes.data(), 6000);
    output->seek(0);
    output->writeByte(static_cast<u8>(bytes[0]));
    output->setSize(written);
    if (output->setStart(output->start() + 1)) written += output->fileSize() > written;
    output->close();
  }
  KFileSupplier supplier;
  if (!supplier.setLocation((std::wstring(L"file:///") + file.path()).c_str())) return;
  const auto stream = Ref<IBStream>::adopt(supplier.open(supply::kRead, nullptr, -1, -1));
  auto* const input = query<BInputStream>(stream.get());
  if (!input) return;
  std::string back(6000, 0);
  const u32 got = input->read(back.data(), 6000);
  EXPECT_LE(got, std::max(written, 1u));
  EXPECT_EQ(back.compare(0, got, bytes, 0, got), 0);
}

void unpack(PackMethod method, std::string packed) {
  auto parameters = make<PackParams>();
  parameters->method = method;
  const auto decoder =
      Ref<PackDecodeStream>::adopt(PackDecodeStream::create(make<Forward>(std::move(packed), 5u), *parameters));
  char bytes[64];
  if (decoder) decoder->read(bytes, sizeof bytes);
}

void unpackRows() {
  const auto parameters = make<PackParams>();
  parameters->predictor = PackParams::kPngPredictor;
  parameters->columns = 4;
  const auto decoder = make<PackImageInputStream>(make<Forward>(std::string("\1abcd\2abcd", 10), 3u), *parameters);
  char bytes[8];
  const u32 got = readFully(*decoder, bytes, 8);
  EXPECT_EQ(got == 8, decoder->fault() == PackFault::None);
  const auto flate = make<PackFlateInputStream>(make<Forward>("\x78", 1u));
  flate->read(bytes, 8);
  EXPECT_TRUE(flate->atEnd());
}

void useWindows() {
  const auto source = make<BMemoryInputStream>(kLongText, u32{sizeof kLongText}, BMemoryInputStream::Bytes::Copy);
  const auto window = make<BWindowInputStream>(source, 2u, 20u);
  const auto second = Ref<BWindowInputStream>::adopt(window->clone());
  u16 value = 0;
  if (second && second->isOpen()) {
    EXPECT_TRUE(readU16(*second, value, ByteOrder::Little) && value == kLongText[1]);
  }
}

struct Progress final : ICopyProgress {
  bool onCopied(u32 done, u32) override { return done <= 5000; }
};

void useCopies() {
  const auto source = make<Forward>(pattern(5000), 700u);
  const auto kept = make<BMemoryOutputStream>();
  const auto gathered = make<BBufferedOutputStream>(kept, 64u);
  Progress progress;
  const CopyResult copied = copy(*source, *gathered, &progress);
  EXPECT_EQ(copied.end == CopyEnd::Done, copied.bytes == 5000);
  const bool isWritten = writeU16(*gathered, 0x102, ByteOrder::Big) && writeU32(*gathered, 7, ByteOrder::Little);
  if (gathered->flush() && isWritten) {
    EXPECT_TRUE(kept->size() == copied.bytes + 6 && gathered->getPosition() == kept->size());
  }
  gathered->setSize(3);
  gathered->close();
  const auto back = make<BMemoryInputStream>(kept->data(), kept->size(), BMemoryInputStream::Bytes::Borrow);
  u32 number = 0;
  if (kept->size() == 3) {
    EXPECT_FALSE(readU32(*back, number, ByteOrder::Big));
  }
}

// A server that has ten bytes, and its calls, which fail like any of the system.
HINTERNET handle(std::uintptr_t number) { return reinterpret_cast<HINTERNET>(number); }
std::atomic<int> internetHandles{0};
DWORD sent = 0;

HINTERNET opened(std::uintptr_t number) {
  if (SystemFaults::isNext()) return nullptr;
  ++internetHandles;
  return handle(number);
}
const WinInetCalls kServer = {
    [](const wchar_t*, DWORD, const wchar_t*, const wchar_t*, DWORD) WINAPI { return opened(1); },
    [](HINTERNET, const wchar_t*, const wchar_t*, DWORD, DWORD, DWORD_PTR) WINAPI {
      sent = 0;
      return opened(2);
    },
    [](HINTERNET, void* buffer, DWORD count, DWORD* got) WINAPI -> BOOL {
      if (SystemFaults::isNext()) return FALSE;
      *got = std::min(count, 10 - sent);
      std::memset(buffer, 'a', *got);
      sent += *got;
      return TRUE;
    },
    [](HINTERNET, LONG offset, void*, DWORD from, DWORD_PTR) WINAPI -> DWORD {
      if (SystemFaults::isNext()) return INVALID_SET_FILE_POINTER;
      return sent = static_cast<DWORD>(offset) + (from == FILE_END ? 10 : 0);
    },
    [](HINTERNET) WINAPI -> BOOL {
      --internetHandles;
      return TRUE;
    },
    [](const wchar_t*, DWORD, DWORD) WINAPI -> BOOL { return !SystemFaults::isNext(); },
    [](DWORD*, wchar_t*, DWORD*) WINAPI -> BOOL { return !SystemFaults::isNext(); },
};

// The table in the system's stead; at the end every request is closed and every thread gone.
class OwnServer {
 public:
  OwnServer() { replaceWinInet(&kServer); }
  ~OwnServer() {
    while (InternetTransfer::threadCount() > 0) Sleep(0);
    internetSession().handle.reset();
    internetSession().useCount = 0;
    EXPECT_EQ(internetHandles, 0);
    replaceWinInet(nullptr);
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
};

void useInternet() {
  const OwnServer server;
  KHTTPSupplier supplier;
  if (!supplier.setLocation(L"http://host/")) return;
  const auto stream = Ref<IBStream>::adopt(supplier.open(supply::kRead, L"file", -1, -1));
  auto* const input = query<BInputStream>(stream.get());
  auto* const internet = query<IInternetStream>(stream.get());
  if (!input || !stream->isOpen()) return;
  char bytes[4];
  EXPECT_LE(input->read(bytes, 4), 4u);
  internet->readCharacter();
  internet->pushBack('b');
  query<IBRAStream>(stream.get())->seek(2);
  EXPECT_LE(input->read(bytes, 4), 4u);
  internet->checkConnection();
  setInternetTimeout(internetTimeout());
  cancelInternetWaits();
  query<IInternetCancel>(stream.get())->cancel();
  EXPECT_EQ(input->read(bytes, 4), 0u);
  EXPECT_FALSE(stream->isOpen());
}

void useRegisteredStreams() {
  const auto stream = make<BMemoryInputStream>(kLongText, u32{sizeof kLongText}, BMemoryInputStream::Bytes::Copy);
  const struct Registered {
    ~Registered() { registerStream(L"a swept stream", nullptr); }
  } takesOut;
  EXPECT_TRUE(registerStream(L"a swept stream", stream.get()));
  KIStreamSupplier supplier;
  supplier.setLocation(L"istream:a%20swept%20stream");
  EXPECT_TRUE(Ref<IBStream>::adopt(supplier.open(supply::kRead, nullptr, -1, -1)));
}

void useLocations() {
  UrlRecord location(L"http://user:word@host.org:81/a/b%20c/d.pdf?query#part");
  const WideString before = location.text();
  tryOrLook([&] { location.set(UrlPart::Host, L"another.host.of.a.longer.name.example.org"); },
            [&] { return location.text() == before; });
  static_cast<void>(location.resolve(L"../e/f.pdf"));
  static_cast<void>(location.escapedText());
  static_cast<void>(UrlRecord::unescape(UrlRecord::escape(UrlPart::Host, kLongText)));
  EXPECT_TRUE(isPath(L"C:\\a\\b") && pathOfLocation(UrlRecord(locationOfPath(L"C:\\a b"))) == L"C:\\a b");
}

const PublicOperation kOperations[] = {
    {"memory streams", useMemoryStreams},
    {"temporary storage", useTempStorage},
    {"chunk stream", useChunkStream},
    {"files by location", useFiles},
    {"unpack run lengths", [] { unpack(PackMethod::RunLength, std::string("\2abc\200", 5)); }},
    {"unpack hex", [] { unpack(PackMethod::AsciiHex, "48656C6C6F>"); }},
    {"unpack ASCII-85", [] { unpack(PackMethod::Ascii85, "87cURD]i,\"Ebo80~>"); }},
    {"unpack LZW", [] { unpack(PackMethod::Lzw, std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9)); }},
    {"unpack flate", [] { unpack(PackMethod::Flate, std::string("\x78\x9c\x4b\x4c\x4a\x06\0\x02\x4d\x01\x27", 11)); }},
    {"locations", useLocations},
    {"unpack image rows", unpackRows},
    {"windows", useWindows},
    {"copies, buffers and numbers", useCopies},
    {"internet", useInternet},
    {"registered streams", useRegisteredStreams},
};

}  // namespace

std::span<const PublicOperation> streamOperations() { return kOperations; }

}  // namespace corvix::testing_support
