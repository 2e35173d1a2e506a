/*
 * Catches std::exception from handler work and shows its text as a critical message.
 */
#include "vcl/error_boundary.h"

#include <exception>

#include "vcl/dialogs.h"

bool runReportingErrors(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        // what() is read in the local 8-bit encoding.
        showCritical(QString::fromLocal8Bit(error.what()));
        return false;
    }
}
