#include "FileIo.h"

#include "FileKind.h"
#include "Owned.h"

namespace qb {

namespace {

constexpr int kReadTries = 20;     // 50 ms apart: about a second
constexpr int kReplaceTries = 5;   // 100 ms apart
constexpr int kMaxNumbered = 1000;

// What another program's open handle or lock causes; it may let go at any moment.
bool Transient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// "<path><ending>", then "<path>.1<ending>", "<path>.2<ending>", ...
std::wstring Numbered(const std::wstring& path, int n, const wchar_t* ending) {
    return n == 0 ? path + ending : path + L"." + std::to_wstring(n) + ending;
}

// Writes a new file that must not exist yet; false when it exists or cannot be written.
bool WriteNew(const std::wstring& path, const std::string& bytes) {
    UniqueHandle f(NullIfInvalid(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!f) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && ::FlushFileBuffers(f.get());
    f.reset();
    if (!ok) ::DeleteFileW(path.c_str());
    return ok;
}

}  // namespace

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring s = text ? text : (L"Error " + std::to_wstring(error));
    if (text) ::LocalFree(text);
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
    return s;
}

DWORD ReadWholeFile(const std::wstring& path, std::string& bytes) {
    for (int attempt = 1;; ++attempt) {
        DWORD error = 0;
        {
            UniqueHandle f(NullIfInvalid(::CreateFileW(path.c_str(), GENERIC_READ,
                                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
            LARGE_INTEGER size{};
            DWORD read = 0;
            if (!f) {
                error = ::GetLastError();
            } else if (!::GetFileSizeEx(f.get(), &size)) {
                error = ::GetLastError();
            } else if (size.QuadPart > (256LL << 20)) {
                return ERROR_FILE_TOO_LARGE;
            } else {
                bytes.resize(static_cast<size_t>(size.QuadPart));
                if (bytes.empty() ||
                    (::ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                     read == bytes.size()))
                    return 0;
                error = ::GetLastError();
                if (error == 0) error = ERROR_HANDLE_EOF;  // it shrank while being read
            }
        }
        bytes.clear();
        if (!Transient(error) && error != ERROR_HANDLE_EOF) return error;
        if (attempt == kReadTries) return error;
        ::Sleep(50);
    }
}

DWORD WriteFileAtomic(const std::wstring& path, const std::string& bytes) {
    const std::wstring temp = path + L".tmp";
    {
        UniqueHandle f(NullIfInvalid(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!f) return ::GetLastError();
        DWORD written = 0;
        if (!::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size() || !::FlushFileBuffers(f.get())) {
            const DWORD code = ::GetLastError();
            f.reset();
            ::DeleteFileW(temp.c_str());
            return code ? code : ERROR_WRITE_FAULT;
        }
    }
    // The new file is complete: only its putting in place is left.
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        const DWORD code = ::GetLastError();
        if (!Transient(code) || attempt == kReplaceTries) {
            ::DeleteFileW(temp.c_str());
            return code;
        }
        ::Sleep(100);
    }
}

DataFile::ReadResult DataFile::Load(std::string& bytes) {
    if (!PathExists(path_)) {
        const DWORD missing = ::GetLastError();
        if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND) return ReadResult::Missing;
    }
    const DWORD error = ReadWholeFile(path_, bytes);
    if (error == 0) {
        last_ = bytes;
        known_ = savePath_ == path_;
        return ReadResult::Read;
    }
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadResult::Missing;
    // Starting empty is fine; replacing the user's file with that emptiness is not.
    problem_ = L"Не могу прочитать файл " + path_ + L"\r\n" + SystemMessage(error) + KeepBytes(nullptr);
    return ReadResult::Unreadable;
}

std::wstring DataFile::KeepDamaged() {
    std::string bytes;
    // The bytes as they are now: what was read may have been cut short by the damage.
    if (ReadWholeFile(path_, bytes) != 0) return KeepBytes(nullptr);
    return KeepBytes(&bytes);
}

std::wstring DataFile::KeepBytes(const std::string* bytes) {
    const std::wstring said =
        bytes ? L"\r\n\r\nПоврежденный файл сохранен под именем " : L"\r\n\r\nКопия файла сохранена под именем ";
    for (int n = 0; n < kMaxNumbered; ++n) {
        const std::wstring backup = Numbered(path_, n, L".bak");
        if (PathExists(backup)) {
            // An older backup is never overwritten; one with these very bytes is enough.
            std::string old;
            if (bytes && ReadWholeFile(backup, old) == 0 && old == *bytes) return said + FileName(backup) + L".";
            continue;
        }
        const bool kept = bytes ? WriteNew(backup, *bytes) : ::CopyFileW(path_.c_str(), backup.c_str(), TRUE) != FALSE;
        if (kept) return said + FileName(backup) + L".";
        break;
    }
    // No copy: the file stays as it is, and what this run saves goes beside it.
    for (int n = 0; n < kMaxNumbered; ++n) {
        const std::wstring other = Numbered(path_, n, L".new");
        if (!PathExists(other)) {
            savePath_ = other;
            break;
        }
    }
    if (savePath_ == path_) savePath_ = Numbered(path_, ::GetTickCount(), L".new");
    return L"\r\n\r\nФайл не будет перезаписан: изменения будут сохранены в файл " + FileName(savePath_) + L".";
}

struct DataFile::Job {
    std::wstring path;
    std::string bytes;
    HWND window;
    UINT message;
    WPARAM tag;
    DWORD error = 0;
    UniqueHandle thread;
};

DataFile::DataFile() = default;
DataFile::DataFile(std::wstring path) : path_(std::move(path)), savePath_(path_) {}
DataFile::DataFile(DataFile&& other) noexcept = default;

DataFile& DataFile::operator=(DataFile&& other) {
    std::wstring ignored;
    FinishBackgroundSave(ignored);
    path_ = std::move(other.path_);
    savePath_ = std::move(other.savePath_);
    job_ = std::move(other.job_);
    problem_ = std::move(other.problem_);
    last_ = std::move(other.last_);
    known_ = other.known_;
    return *this;
}

// The thread runs this module's code: it must end before the module may go.
DataFile::~DataFile() {
    std::wstring ignored;
    FinishBackgroundSave(ignored);
}

DWORD WINAPI DataFile::RunJob(void* p) {
    auto* job = static_cast<Job*>(p);
    job->error = WriteFileAtomic(job->path, job->bytes);
    ::PostMessageW(job->window, job->message, job->tag, 0);
    return 0;
}

bool DataFile::SaveInBackground(const std::string& bytes, HWND window, UINT message, WPARAM tag) {
    if (job_) return false;
    auto job = std::make_unique<Job>();
    job->path = savePath_;
    job->bytes = bytes;
    job->window = window;
    job->message = message;
    job->tag = tag;
    job->thread.reset(::CreateThread(nullptr, 0, &RunJob, job.get(), 0, nullptr));
    if (!job->thread) RunJob(job.get());  // no thread to be had: written here and now
    job_ = std::move(job);
    return true;
}

bool DataFile::FinishBackgroundSave(std::wstring& error) {
    if (!job_) return true;
    if (job_->thread) ::WaitForSingleObject(job_->thread.get(), INFINITE);
    const std::unique_ptr<Job> job = std::move(job_);
    return Saved(job->bytes, job->error, error);
}

bool DataFile::Saved(const std::string& bytes, DWORD code, std::wstring& error) {
    if (code == 0) {
        last_ = bytes;
        known_ = true;
        return true;
    }
    known_ = false;
    // The user must learn which file is left as it was, and why.
    error = L"Не могу сохранить файл " + savePath_ + L"\r\n" + SystemMessage(code);
    return false;
}

bool DataFile::Save(const std::string& bytes, std::wstring& error) {
    std::wstring ignored;  // what this write puts in place replaces it anyway
    FinishBackgroundSave(ignored);
    return Saved(bytes, WriteFileAtomic(savePath_, bytes), error);
}

}  // namespace qb
