#include "IconCache.h"

#include <objbase.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "FileKind.h"
#include "MyList.h"

namespace qb {

namespace {

constexpr UINT WM_ICONREADY = WM_APP + 1;
constexpr const wchar_t* kReplyClass = L"QbIconReply";
// An icon file or program this large is read off the panel's thread.
constexpr ULONGLONG kLargeFile = 16ull * 1024 * 1024;
// A file another program holds open is tried again this often.
constexpr DWORD kRetryMs = 250;

struct Reply {
    uint64_t Job;
    HICON Icon;
    bool Shared;
};

// The file the icon is read from; empty when none is read (a link's own icon).
std::wstring FileRead(const IconSource& s, bool iconFileFirst) {
    if (iconFileFirst && !s.IconFile.empty() && s.IconIndex >= 0) return s.IconFile;
    return s.Kind == 1 ? std::wstring() : s.Target;
}

bool OnSlowDrive(const std::wstring& path) {
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return true;  // a share, or a device
    if (path.size() < 3 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return false;
    const wchar_t root[] = {path[0], L':', L'\\', 0};
    const UINT type = ::GetDriveTypeW(root);
    return type == DRIVE_REMOTE || type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

// Another program writes it (or holds it without sharing): it cannot be read yet.
bool InUse(const std::wstring& path) {
    UniqueHandle file(NullIfInvalid(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (file) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// What ResolveIcon would read, when reading it may be slow; found is false when there is
// no such file (the next fallback is then read instead).
bool SlowFile(const std::wstring& path, bool& found) {
    found = false;
    if (path.empty()) return false;
    if (OnSlowDrive(path)) return found = true;  // even asking for its attributes may wait
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return false;
    found = true;
    if (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    return ((static_cast<ULONGLONG>(a.nFileSizeHigh) << 32) | a.nFileSizeLow) >= kLargeFile;
}

// The file that is read for the icon and whether it is in use now.
std::wstring InUseFile(const IconSource& s) {
    for (bool first : {true, false}) {
        const std::wstring path = FileRead(s, first);
        bool found = false;
        if (!path.empty() && !OnSlowDrive(path) && PathExists(path))
            found = true;
        if (found) return InUse(path) ? path : std::wstring();
    }
    return {};
}

// Shown until a button's own icon is read.
HICON PlaceholderIcon(int size) {
    return size == ::GetSystemMetrics(SM_CXICON)
               ? ::LoadIconW(nullptr, IDI_APPLICATION)
               : static_cast<HICON>(::LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

bool MayBeSlow(const IconSource& s) {
    bool found = false;
    if (SlowFile(FileRead(s, true), found)) return true;
    if (found && !s.IconFile.empty() && s.IconIndex >= 0) return false;  // the icon file serves
    return SlowFile(FileRead(s, false), found);
}

CachedIcon::~CachedIcon() {
    if (!shared_ && icon_) ::DestroyIcon(icon_);
}

void CachedIcon::Arrive(HICON icon, bool shared) {
    if (!shared_ && icon_) ::DestroyIcon(icon_);
    icon_ = icon;
    shared_ = shared;
    pending_ = false;
}

// The queue between the panel's thread and the reading thread.
struct IconCache::Worker {
    struct Job {
        uint64_t Id;
        IconSource Source;
        int Size;
        std::weak_ptr<CachedIcon> Wanted;  // only asked whether it expired: never locked here
        DWORD NotBefore = 0;               // a file in use waits until then
    };
    SRWLOCK Lock = SRWLOCK_INIT;
    CONDITION_VARIABLE Wake = CONDITION_VARIABLE_INIT;
    std::deque<Job> Jobs;
    bool Stop = false;
    HWND ReplyTo = nullptr;
    UniqueHandle Thread;

    static DWORD WINAPI Run(void* p) {
        // Held by the thread itself: the cache may go first at exit.
        std::shared_ptr<Worker> self = std::move(*static_cast<std::shared_ptr<Worker>*>(p));
        delete static_cast<std::shared_ptr<Worker>*>(p);
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the shell's icons need it
        while (auto job = self->Next()) {
            if (!InUseFile(job->Source).empty()) {
                if (!job->Wanted.expired()) self->Later(std::move(*job));
                continue;
            }
            const ResolvedIcon r = ResolveIcon(job->Source.Target, job->Source.IconFile, job->Source.Kind,
                                               job->Source.IconIndex, job->Size);
            auto* reply = new Reply{job->Id, r.Icon, r.Shared};
            if (!::PostMessageW(self->ReplyTo, WM_ICONREADY, 0, reinterpret_cast<LPARAM>(reply))) {
                if (!r.Shared) ::DestroyIcon(r.Icon);
                delete reply;
            }
        }
        if (SUCCEEDED(com)) ::CoUninitialize();
        return 0;
    }

    // The next job that may run now; none once stopped.
    std::unique_ptr<Job> Next() {
        ::AcquireSRWLockExclusive(&Lock);
        std::unique_ptr<Job> job;
        while (!Stop && !job) {
            DWORD wait = INFINITE;
            const DWORD now = ::GetTickCount();
            for (auto it = Jobs.begin(); it != Jobs.end(); ++it) {
                const DWORD left = static_cast<DWORD>(it->NotBefore - now);
                if (!it->NotBefore || left == 0 || left > kRetryMs) {
                    job = std::make_unique<Job>(std::move(*it));
                    Jobs.erase(it);
                    break;
                }
                if (left < wait) wait = left;
            }
            if (!job) ::SleepConditionVariableSRW(&Wake, &Lock, wait, 0);
        }
        ::ReleaseSRWLockExclusive(&Lock);
        return job;
    }

    void Later(Job job) {
        job.NotBefore = ::GetTickCount() + kRetryMs;
        if (!job.NotBefore) job.NotBefore = 1;
        Add(std::move(job));
    }

    void Add(Job job) {
        ::AcquireSRWLockExclusive(&Lock);
        Jobs.push_back(std::move(job));
        ::ReleaseSRWLockExclusive(&Lock);
        ::WakeConditionVariable(&Wake);
    }
};

IconCache::IconCache() = default;

IconCache::~IconCache() {
    if (!worker_) return;
    ::AcquireSRWLockExclusive(&worker_->Lock);
    worker_->Stop = true;
    worker_->Jobs.clear();
    ::ReleaseSRWLockExclusive(&worker_->Lock);
    ::WakeConditionVariable(&worker_->Wake);
    // A read that hangs on a dead share does not hold the exit: the thread keeps its own
    // share of the queue and ends with the process.
    if (worker_->Thread) ::WaitForSingleObject(worker_->Thread.get(), 2000);
    // What was posted and not yet taken is freed here.
    MSG m;
    while (reply_ && ::PeekMessageW(&m, reply_.get(), WM_ICONREADY, WM_ICONREADY, PM_REMOVE)) {
        std::unique_ptr<Reply> r(reinterpret_cast<Reply*>(m.lParam));
        if (r && !r->Shared) ::DestroyIcon(r->Icon);
    }
    reply_.reset();
}

bool IconCache::StartWorker() {
    if (worker_) return static_cast<bool>(worker_->Thread);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReplyProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kReplyClass;
    ::RegisterClassW(&wc);  // fails harmlessly when registered already
    reply_.reset(::CreateWindowExW(0, kReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
    worker_ = std::make_shared<Worker>();
    if (!reply_) return false;
    ::SetWindowLongPtrW(reply_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    worker_->ReplyTo = reply_.get();
    auto* handOver = new std::shared_ptr<Worker>(worker_);
    worker_->Thread.reset(::CreateThread(nullptr, 0, &Worker::Run, handOver, 0, nullptr));
    if (!worker_->Thread) delete handOver;
    return static_cast<bool>(worker_->Thread);
}

IconCache::Key IconCache::KeyOf(const IconSource& s, int size) {
    const bool fromFile = !s.IconFile.empty() && s.IconIndex >= 0;
    const bool link = s.Kind == 1;
    // A link without an icon file always shows the link icon, whatever its address.
    return Key{fromFile ? s.IconFile : std::wstring(), fromFile ? s.IconIndex : -1, link ? std::wstring() : s.Target,
               link, size};
}

std::shared_ptr<const CachedIcon> IconCache::Get(const IconSource& s, int size) {
    auto& slot = icons_[KeyOf(s, size)];
    if (auto icon = slot.lock()) return icon;
    auto icon = Make(s, size);
    slot = icon;
    return icon;
}

std::shared_ptr<const CachedIcon> IconCache::Cached(const IconSource& s, int size) const {
    auto it = icons_.find(KeyOf(s, size));
    return it == icons_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<const CachedIcon> IconCache::Placeholder(int size) {
    auto& icon = placeholders_[size];
    if (!icon) icon = std::make_shared<CachedIcon>(PlaceholderIcon(size), true, true);
    return icon;
}

// The cache's icon for a source: a placeholder for a slow one (read by the worker), or
// what was read, which is read again later when the file was held by another program.
std::shared_ptr<CachedIcon> IconCache::Make(const IconSource& s, int size) {
    // Where no thread can be had, a slow read is done here: late, but the icon is right.
    if (MayBeSlow(s) && StartWorker()) {
        auto icon = std::make_shared<CachedIcon>(PlaceholderIcon(size), true, true);
        Queue(icon, s, size);
        return icon;
    }
    const ResolvedIcon r = ResolveIcon(s.Target, s.IconFile, s.Kind, s.IconIndex, size);
    // A file another program holds (a copy in progress) gave only the fallback: it is
    // read again once it is free.
    const bool wait = r.Shared && !InUseFile(s).empty() && StartWorker();
    auto icon = std::make_shared<CachedIcon>(r.Icon, r.Shared, wait);
    if (wait) Queue(icon, s, size);
    return icon;
}

void IconCache::Queue(const std::shared_ptr<CachedIcon>& icon, const IconSource& s, int size) {
    // The worker drops the jobs of icons no button shows any more; so are they here.
    for (auto it = pending_.begin(); it != pending_.end();) it = it->second.expired() ? pending_.erase(it) : ++it;
    const uint64_t job = nextJob_++;
    pending_[job] = icon;
    worker_->Add({job, s, size, icon, 0});
}

LRESULT CALLBACK IconCache::ReplyProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_ICONREADY) return ::DefWindowProcW(window, msg, wParam, lParam);
    std::unique_ptr<Reply> r(reinterpret_cast<Reply*>(lParam));
    auto* cache = reinterpret_cast<IconCache*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (cache) {
        try {
            cache->Arrived(r->Job, r->Icon, r->Shared);
        } catch (...) {  // nothing crosses a window procedure; the placeholder stays
        }
    } else if (!r->Shared) {
        ::DestroyIcon(r->Icon);
    }
    return 0;
}

void IconCache::Arrived(uint64_t job, HICON icon, bool shared) {
    auto it = pending_.find(job);
    std::shared_ptr<CachedIcon> wanted = it == pending_.end() ? nullptr : it->second.lock();
    if (it != pending_.end()) pending_.erase(it);
    if (!wanted) {  // every button that showed it is gone
        if (!shared) ::DestroyIcon(icon);
        return;
    }
    wanted->Arrive(icon, shared);
    if (OnArrived) OnArrived(*wanted);
}

}  // namespace qb
