#pragma once

#include <QDate>
#include <QString>
#include <QtPlugin>

// Who the gauge is, as it says itself: its model, serial number, firmware
// version and probe serial number, and the date of its last calibration
// when it keeps one. Null for a gauge that does not say (older firmware).
struct GaugeIdentity
{
    QString model;
    QString serial;
    QString firmware;
    QString probe;    // empty for a probe built into the gauge
    QDate calibrated; // null when the gauge keeps no calibration date

    bool isNull() const { return serial.isEmpty(); }
    bool operator==(const GaugeIdentity &other) const
    {
        return model == other.model && serial == other.serial && firmware == other.firmware && probe == other.probe
               && calibrated == other.calibrated;
    }
};

// An optional interface of a gauge plug-in's root object, beside the four of
// interfaces.h, found with qobject_cast. After IDmm::open() the plug-in asks
// the gauge who it is; the IDmm object emits identified() once the answer is
// in or the time allowed for it is over, and identity() stays null for a
// gauge that gave none. Closing forgets the identity. The request never
// delays or fails the opening.
class IGaugeIdentity
{
public:
    virtual ~IGaugeIdentity() = default;
    virtual GaugeIdentity identity() const = 0;
};

#define IGaugeIdentity_iid "org.merido.IGaugeIdentity"

Q_DECLARE_INTERFACE(IGaugeIdentity, IGaugeIdentity_iid)
