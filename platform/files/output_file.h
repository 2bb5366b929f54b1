// The output side of a sequential file. The name is walked link by link to the
// file it leads to. A new file written beside that file replaces it when all is
// written, where the new file carries everything the old one had and the folder
// lets entries be renamed; otherwise, and wherever the new file fails for want of
// room or for a refused rename, the old file is written in place, whole, at the
// end. A file that was not there takes its name only while the name is free.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files/name_walk.h"
#include "platform/files/unique_fd.h"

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
    bool is_open() const { return static_cast<bool>(old_) || static_cast<bool>(new_); }

private:
    enum class Way {
        kReplace,    // a new file beside the old one, renamed over it
        kNew,        // a new file beside a free name, given the name only while it is free
        kExclusive,  // a new file made under the free name itself, written whole at the end
        kInPlace,    // the old file itself, written whole at the end
    };

    std::string choose_way(Place& place);
    std::string open_new(Place& place);
    std::string open_exclusive();
    std::string finish_replace();
    std::string finish_new();
    std::string finish_exclusive();
    std::string in_place_if_it_fits();
    std::string write_in_place();
    std::string synced_folder() const;
    std::string gave_way() const;
    /** "cannot write" and why, then what became of the file: what_became, or
        what the way makes of a failure. */
    std::string failed_write(int error, const char* what_became = nullptr) const;
    void drop_new();
    bool remove_made();

    std::string name_;  // as the program gave it, for reports
    UniqueFd folder_;   // the folder of the file written
    std::string base_;  // the file's name in folder_
    std::string temp_;  // the new file's own name, while it has one (kReplace, kNew)
    UniqueFd old_;      // the old file, open for writing until the new one has its name
    struct stat old_info_ {};
    UniqueFd new_;         // the new file
    std::string content_;  // all that was written, for a write at the end
    Way way_ = Way::kReplace;
    bool create_only_ = false;
    bool made_ = false;  // new_ was made under base_ itself (kExclusive)
    std::string left_;   // a new file's own name that could not be removed
    int no_room_ =
        0;  // the new file found no room (ENOSPC, EDQUOT): in place at the end if it fits
};
