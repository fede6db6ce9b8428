#pragma once
// One include for game code: the framework's classes, with short names in namespace
// Vantrel so that code under Vantrel::Scripts::... can write ApplicationGame,
// Notification::PlayGame, NotificationParam(Mode::boolData), GameData and so on.
#include "framework/controllers/ControllerType.h"
#include "framework/controllers/PauseResumeController.h"
#include "framework/controllers/PositionRegistryController.h"
#include "framework/core/ApplicationGame.h"
#include "framework/core/Controller.h"
#include "framework/core/GameElement.h"
#include "framework/data/CameraCommonData.h"
#include "framework/data/CommonData.h"
#include "framework/data/GameCommonData.h"
#include "framework/data/GameData.h"
#include "framework/data/StageData.h"
#include "framework/data/TimerData.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationParam.h"
#include "framework/notification/ObjectRef.h"
#include "framework/timer/CoroutineHandler.h"
#include "framework/utility/ComponentExtensions.h"
#include "framework/utility/D.h"

namespace Vantrel {

using ProjectUtility::Engine::Core::ApplicationGame;
using ProjectUtility::Engine::Core::ControllerRelated::Controller;
using ProjectUtility::Engine::Core::GameElementRelated::GameElement;
using ProjectUtility::Engine::Core::NotificationRelated::ControllerList;
using ProjectUtility::Engine::Core::NotificationRelated::Mode;
using ProjectUtility::Engine::Core::NotificationRelated::NotificationCenter;
using ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;
using ProjectUtility::Engine::Core::NotificationRelated::NotificationQueue;
using ProjectUtility::Engine::Core::NotificationRelated::NotificationStatus;
using ProjectUtility::Engine::Core::NotificationRelated::ObjectRef;
using ProjectUtility::Engine::Core::TimerRelated::CoroutineData;
using ProjectUtility::Engine::Core::TimerRelated::CoroutineHandler;
using ProjectUtility::Engine::Core::TimerRelated::TimerInfo;
using ProjectUtility::Engine::Core::TimerRelated::TimerWatch;
using ProjectUtility::Engine::Editable::ControllerRelated::ControllerType;
using ProjectUtility::Engine::Editable::ControllerRelated::LocalPositionRegistry;
using ProjectUtility::Engine::Editable::ControllerRelated::PauseResumeController;
using ProjectUtility::Engine::Editable::ControllerRelated::PositionRegistryController;
using ProjectUtility::Engine::Editable::DataRelated::CameraCommonData;
using ProjectUtility::Engine::Editable::DataRelated::CommonData;
using ProjectUtility::Engine::Editable::DataRelated::DataType;
using ProjectUtility::Engine::Editable::DataRelated::GameCommonData;
using ProjectUtility::Engine::Editable::DataRelated::GameData;
using ProjectUtility::Engine::Editable::DataRelated::StageData;
using ProjectUtility::Engine::Editable::DataRelated::StageInfo;
using ProjectUtility::Engine::Editable::DataRelated::TimerData;
using ProjectUtility::Engine::Editable::NotificationRelated::AllNotifications;
using ProjectUtility::Engine::Editable::NotificationRelated::Notification;
using ProjectUtility::Engine::Editable::NotificationRelated::NotificationFromName;
using ProjectUtility::Engine::Editable::NotificationRelated::NotificationName;
using ProjectUtility::Engine::Core::Utility::ComponentExtensions;
using ProjectUtility::Engine::Core::Utility::D;

}  // namespace Vantrel
