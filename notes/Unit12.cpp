/*
 * Splash form: the constructor only builds its single picture control.
 */
#include "Unit12.h"

TSplashScreen* SplashScreen = nullptr;

TSplashScreen::TSplashScreen(TComponent* owner) : TForm(owner)
{
    CreateComponents();
}
