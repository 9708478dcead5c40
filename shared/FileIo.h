// The data files of the panel and its plug-ins: read with the widest sharing, never
// replaced before their bytes are kept, written beside and then put in place whole.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

namespace qb {

// The system's text for an error code, without the line break it ends in.
std::wstring SystemMessage(DWORD error);

// Reads the whole file; 0 or the system's error code. Another program may hold the file
// open in any way that still lets it be read; one that holds it locked is waited for
// briefly.
DWORD ReadWholeFile(const std::wstring& path, std::string& bytes);

// Writes beside the file and puts the complete new one in its place, so a crash or power
// loss mid-write leaves the previous file whole. A replace refused while another program
// holds the old file is tried again a few times. 0 or the system's error code.
DWORD WriteFileAtomic(const std::wstring& path, const std::string& bytes);

// One data file over a run: read once at start, saved any number of times. A file that
// could not be used as it was read is kept aside before anything replaces it; one whose
// bytes could not be kept is never replaced: the saves go to a new file beside it.
class DataFile {
public:
    enum class ReadResult { Missing, Read, Unreadable };

    DataFile();
    explicit DataFile(std::wstring path);
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other);
    ~DataFile();

    // At start. Unreadable: Problem() names the file and says what was done about it.
    ReadResult Load(std::string& bytes);
    // The bytes read could not all be used: they are kept in a backup beside the file.
    // The text to add to the message about the damage.
    std::wstring KeepDamaged();
    const std::wstring& Problem() const { return problem_; }

    // Writes where this file saves; false with the text to show, which names the file.
    // A write still under way in the background is waited for first.
    bool Save(const std::string& bytes, std::wstring& error);
    // The same write on a thread of its own, so the window's thread never waits for the
    // disk; the window gets `message` with `tag` as wParam when it has ended, and then
    // calls FinishBackgroundSave. False when one is still under way.
    bool SaveInBackground(const std::string& bytes, HWND window, UINT message, WPARAM tag);
    // Waits for the write under way (if any) and takes its outcome; false with the text
    // to show when it failed.
    bool FinishBackgroundSave(std::wstring& error);
    // Whether these are the bytes this run last read or wrote there: no need to write them.
    bool Holds(const std::string& bytes) const { return known_ && bytes == last_; }
    const std::wstring& Path() const { return path_; }
    const std::wstring& SavePath() const { return savePath_; }

private:
    // Keeps the file's bytes (those read, or a copy of the file when none could be read);
    // when that fails the saves go elsewhere. The text that says which.
    std::wstring KeepBytes(const std::string* bytes);

    struct Job;
    static DWORD WINAPI RunJob(void* job);
    bool Saved(const std::string& bytes, DWORD code, std::wstring& error);

    std::wstring path_, savePath_;
    std::unique_ptr<Job> job_;
    std::wstring problem_;
    std::string last_;
    bool known_ = false;
};

}  // namespace qb
