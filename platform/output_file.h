// The output side of a sequential file. The system follows the name's links to
// the file; a new file written beside it replaces it when all is written, where
// the new file can carry everything the old one had; otherwise the file is
// written in place, whole, at the end. A file that was not there takes its name
// only while the name is still free.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

class OutputFile {
public:
    /** Opens name for writing: "" or the cause of the failure, for a report.
        create_only: the file is only made when there is none; when something
        stands at the name, now or when all is written, nothing is written and
        nothing reported (a folder excepted). */
    std::string open(const std::string& name, bool create_only);
    /** Writes bytes: "" or the cause of the failure, which also tells what became of the file. */
    std::string write(std::string_view bytes);
    /** Makes what was written the file: "" or the cause of the failure, as write. */
    std::string finish();
    /** Drops what was written: a new file is removed, the old one stays. */
    void abandon();

    /** False when nothing is to be written: not opened, failed, or a create that gave way. */
    bool is_open() const { return fd_ >= 0; }

private:
    enum class Way {
        kReplace,  // a new file, renamed over the old one
        kNew,      // a new file, given the name only while it is free
        kInPlace,  // the file itself, written whole at the end
    };

    std::string open_new(bool create_only);
    std::string choose_way(int old_fd, const struct stat& old);
    std::string finish_in_place();
    std::string finish_new_file();
    std::string failed_write(int error) const;
    void close_all();

    std::string name_;     // as the program gave it, for reports
    std::string base_;     // the file really written, in folder_fd_ (kReplace, kNew)
    std::string temp_;     // the new file, in folder_fd_ (kReplace, kNew)
    std::string pending_;  // what is to be written (kInPlace)
    int folder_fd_ = -1;
    int fd_ = -1;
    Way way_ = Way::kReplace;
    bool create_only_ = false;
};
