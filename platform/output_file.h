// The output side of a sequential file: the bytes go to a new file made under a
// fresh name beside the file the name leads to, which replaces that file when
// all is written; where no new file can be made there, into the file itself.
#pragma once

#include <string>
#include <string_view>

class OutputFile {
public:
    /** Opens name for writing: "" or the cause of the failure, for a report. */
    std::string open(const std::string& name);
    /** Writes bytes: "" or the cause of the failure, which also tells what became of the file. */
    std::string write(std::string_view bytes);
    /** Makes what was written the file: "" or the cause of the failure, as write. */
    std::string finish();
    /** Drops what was written: a new file is removed, the old one stays. */
    void abandon();

    bool is_open() const { return fd_ >= 0; }

private:
    enum class Way { kReplace, kInPlace };

    std::string failed_write(int error) const;
    void close_all();

    std::string name_;  // as the program gave it, for reports
    std::string base_;  // the file really written, in folder_fd_
    std::string temp_;  // the new file, in folder_fd_ (kReplace)
    int folder_fd_ = -1;
    int fd_ = -1;
    Way way_ = Way::kReplace;
    bool had_old_ = false;  // a file was there before
};
