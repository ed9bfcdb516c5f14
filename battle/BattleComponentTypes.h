#pragma once

// Makes the timeline components available to object templates. Enumerations are given by their stored
// numbers; an unknown number is logged and the field keeps its default. Every command takes "Start" and
// "End" (seconds).
//   OrvoCmtTimeLineCtrl {Length, IsCanPause, IsLoop, LoopStart, LoopEnd, CtrlBgmVolume, TimeLines}: TimeLines
//     lists positions among the commands of the object's tree in tree order (null: an empty entry); without
//     it every command of the tree is listed in that order.
//   OrvoCmtAnimation {m_Anim, FadeToNone, PlayForTarget}, OrvoCmtPauseAnimation {},
//   OrvoCmtMove {PosType, OffsetPos, Acceleration}, OrvoCmtReturn {Acceleration},
//   OrvoCmtRotate {RotateSpeed, Acceleration}, OrvoCmtTurnTo {FirstTime, ThirdTime},
//   OrvoCmtEvolutionMaterial {m_eTarget, ShaderProperty, StartValue, EndValue, FirstTime, ThirdTime},
//   OrvoCmtAudio {PosType, Audio (a clip of the resident bundle "audiose"), Voice, RandomVoice, IsLoop,
//     TimeScaleState},
//   OrvoCmtEffectOnNode {Prefab, EffectTarget, EffectNode, IsFollow, IsResetRot, DelayReleaseTime},
//   OrvoCmtEffectOnPos {Prefab, PosType, DelayReleaseTime, IsScale},
//   OrvoCmtTrack {Mode, Prefab, SelfNode, TargetNode, DelayReleaseTime, Acceleration}, OrvoCmtUIEffect {Prefab}:
//     Prefab names a template of a bundle already loaded (list its bundle in the timeline's deps.txt);
//   OrvoCmtCameraAnim {StartPos, m_kAnimClip (a clip as in an Animation's clips), MirrorCamera, FirstTime,
//     ThirdTime}, OrvoCmtCameraFocus {FirstTime, ThirdTime, TargetPos}, OrvoCmtCameraNearFar {OffsetY, FirstTime,
//     ThirdTime, Distance}, OrvoCmtCameraRotate {RotateType, FirstTime, ThirdTime, Rotate, RotationAxis, EffectNode},
//     OrvoCmtCameraFollow {}, OrvoCmtCameraScale {Fov, FirstMotionDuration, LastMotionDuration},
//     OrvoCmtCameraShake {ShakeType, Amplitude, Frequency, Acceleration};
//   OrvoCmtHideScene {FadeTime}, OrvoCmtHideTrivvets {HideType}, OrvoCmtTimeScale {TimeScaleRate, FirstTime,
//     ThirdTime};
//   EvolutionMaterial {Normal, Evolution}: material descriptions; without Normal the mesh's own material.
// And the battle cameras: BattleCamera {TrivvetDefaultOffset_, TrivvetEvolutionOffset_ (each {vectorOffset,
// rotationOffset, vectorSmooth, rotationSmooth}), PlayerTargetOffset, cameraPositionSmoothing,
// cameraRotationSmoothing}, CamCfg {offset_config, vectorSmooth, rotationSmooth}, TouchCamera {RotateSpeed,
// ZoomSpeed, MobileZoomSeepd, RotateYMin, RotateYMax, DistanceMin, DistanceMax}.
void RegisterBattleComponentTypes();
