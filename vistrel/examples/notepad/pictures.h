#pragma once
// The notepad's icon and toolbar pictures, drawn rather than stored, and
// registered with the window system at start-up.

void RegisterNotepadPictures();
