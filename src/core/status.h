#pragma once
#include <string>

// A failure as a value: code 0 is success, any other code is the exit status
// the tool reports, with a reason a person can read.
struct Status {
    int code = 0;
    std::string reason;

    bool ok() const { return code == 0; }
    static Status failure(std::string why, int exit_code = 1) { return Status{exit_code, std::move(why)}; }
};
