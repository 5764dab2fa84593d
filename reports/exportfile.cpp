#include "exportfile.h"

#include "checkeddevice.h"

#include <QFileInfo>
#include <QSaveFile>

namespace ExportFile {

QString withSuffix(const QString &fileName, const QString &suffix)
{
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

bool writeChecked(QIODevice *target, const std::function<bool(QIODevice *)> &write)
{
    CheckedDevice checked(target);
    return write(&checked) && !checked.failed();
}

bool save(const QString &fileName, const std::function<bool(QIODevice *)> &write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (writeChecked(&file, write) && file.commit())
        return true;
    file.cancelWriting();
    return false;
}

}
