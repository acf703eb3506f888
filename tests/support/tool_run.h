#pragma once

#include "cli_common.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace quorvix::testing {

// What one run of a command-line tool wrote, and its exit code.
struct Run {
    int code;
    QByteArray out, err;
};

// `tool` run in this process on `input`, its output caught in buffers.
inline Run runTool(ToolRun tool, const QStringList& args, const QByteArray& input = {},
                   const ToolEnvironment& environment = {}) {
    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = tool(args, in, out, err, environment);
    return {code, outBytes, errBytes};
}

} // namespace quorvix::testing
