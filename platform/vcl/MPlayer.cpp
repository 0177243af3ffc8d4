#include "vcl/MPlayer.h"

#include "system/SysUtils.h"

TMediaPlayer::TMediaPlayer(TComponent* owner) : TWinControl(owner)
{
    SetWidget(new QWidget);
}

void TMediaPlayer::Stop()
{
    if (!open_)
        throw EMCIDeviceError(QString::fromLatin1(SysText::NoMciDevice));
}

void TMediaPlayer::Close()
{
    if (!open_)
        throw EMCIDeviceError(QString::fromLatin1(SysText::NoMciDevice));
}
